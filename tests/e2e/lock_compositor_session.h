// The tests' own compositor (tests/e2e/compositor), which offers the session
// lock, started for one test on a socket in its scratch folder and driven
// over its control socket: one command, one answer line.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "tests/support/run_command.h"

namespace e2e {

struct ShownPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class LockCompositor {
  public:
    // Outputs as "NAME:WxH", side by side in this order.
    LockCompositor(const testing_support::TemporaryDirectory& scratch, const std::vector<std::string>& outputs);
    ~LockCompositor();
    LockCompositor(const LockCompositor&) = delete;
    LockCompositor& operator=(const LockCompositor&) = delete;

    // Empty once it listens; else why not.
    const std::string& failure() const { return failure_; }
    // The answer to `line` (see tests/e2e/compositor/control.cpp); empty
    // when the compositor did not answer.
    std::string command(const std::string& line);
    // The first word of the "state" answer: unlocked, pending, locked or abandoned.
    std::string lockState();
    // The last picture the lock surface on `output` showed; none without one.
    std::optional<ShownPicture> shown(const std::string& output);
    // A program that connects to this compositor, with its output in `log`
    // in the scratch folder.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, const std::string& log);

  private:
    const testing_support::TemporaryDirectory& scratch_;
    std::string socket_ = "wayland-lock-test";
    int control_ = -1;
    std::string received_;
    std::unique_ptr<ChildProcess> process_;
    std::string failure_;
};

}  // namespace e2e
