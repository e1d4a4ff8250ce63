// A Wayland session of the test's own: a headless sway (no screen, no input
// devices, software rendering), optionally with Xwayland, and a way to run
// programs inside it.
//
// sway refuses to run as root, so a root test runs it, and every program in
// it, as the unprivileged user `sinkwell-test` (created on first use), in a
// private mount and network namespace: the session has a /tmp of its own
// (the test's scratch folder bound into it), so its Xwayland gets display :0
// whatever other X servers run beside it, and nothing outside sees it. Run as
// another user, the test runs sway as itself and Xwayland takes the first
// free display.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/backend/surface.h"
#include "tests/support/run_command.h"

namespace e2e {

// Weston (Debian's 10, headless) stands for a compositor that offers no way
// for a client to lock it; only the socket, the runtime folder and start()
// mean anything for it.
enum class Compositor { Sway, Weston };

struct SwayOptions {
    Compositor compositor = Compositor::Sway;
    bool xwayland = false;
    int width = 1024;
    int height = 768;
    // The output's scale, "1", "2" or "1.5".
    std::string scale = "1";
};

class SwaySession {
  public:
    // Starts sway with its runtime folder, configuration and log in `scratch`,
    // which becomes the test user's, and waits until it takes clients.
    SwaySession(const testing_support::TemporaryDirectory& scratch, const SwayOptions& options = {});
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Empty once sway runs; else why it does not, with its log.
    const std::string& failure() const { return failure_; }
    // The session's Wayland socket and Xwayland display (empty without it).
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    const std::string& xDisplay() const { return xDisplay_; }
    // The socket of sway's IPC, for swaymsg.
    const std::string& swaySocket() const { return swaySocket_; }

    // Starts `argv` (a full path first) inside the session as its user, with
    // WAYLAND_DISPLAY, DISPLAY, XDG_RUNTIME_DIR and HOME set to the session's
    // and its output going to `log` in the scratch folder; `environment` is
    // set (or, with an empty optional, removed) on top.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, const std::string& log,
                                        const std::map<std::string, std::optional<std::string>>& environment = {}) const;

    // Runs `argv` inside the session to its end (killed after `timeout`);
    // its exit status.
    std::optional<int> run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const;
    // What the output shows (the whole layout when `output` is empty), by grim;
    // none when grim fails.
    std::optional<platform::Image> screenshot(const std::string& output = "") const;
    // Types `keys` with wtype (its arguments: text, "-k NAME", ...) after a
    // short pause, in which the compositor tells its clients of the new keyboard.
    bool type(const std::vector<std::string>& keys) const;
    // Moves and clicks a virtual pointer (tests/e2e/clients/virtual_pointer.cpp).
    bool point(const std::vector<std::string>& actions) const;

  private:
    std::vector<std::string> inside(const std::vector<std::string>& argv) const;

    const testing_support::TemporaryDirectory& scratch_;
    std::unique_ptr<ChildProcess> sway_;
    std::string failure_;
    std::string waylandDisplay_;
    std::string xDisplay_;
    std::string swaySocket_;
    mutable int shots_ = 0;
    bool asTestUser_ = false;
    uid_t user_ = 0;
    gid_t group_ = 0;
};

// Why no sway session can run here (a program missing, or the test user
// cannot be made); empty when one can.
std::string swayUnavailable();

}  // namespace e2e
