// One run of the program in a child of the guardian, and the link to it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/protection_state.h"

namespace platform::guardian {

class ChildRun {
  public:
    // Starts `argv` again in a child, which gets the link's other end and,
    // first on it, FirstRun, or Resume with `resumed`. running() is false
    // when no child could be started; error() says why.
    ChildRun(char** argv, const std::optional<ProtectionState>& resumed);
    // The first run, in a copy of this process forked where it stands, which
    // is not started again: the program's image is loaded already. The copy
    // gets null and goes on as the program, with the link's descriptor in
    // its environment; the guardian gets the run, and tells it FirstRun
    // with goOn() once it has made sure that it can lock the display. The
    // copy starts its backend meanwhile, and waits for the word before the
    // program starts.
    static std::unique_ptr<ChildRun> forkFirstRun();
    // Tells the forked first run to go on; false, with error() saying why,
    // when the link takes nothing.
    bool goOn();
    // A child still running is killed and reaped.
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    int link() const { return link_; }
    // The link is gone: the child closed it or sent what is no packet.
    void closeLink();
    // The child's wait status once it ended; none while it runs.
    std::optional<int> ended();

  private:
    ChildRun() = default;
    // The socket pair of the link.
    bool openLink(int ends[2]);
    // Writes how the run starts on the guardian's end `end`.
    bool tell(int end, const std::optional<ProtectionState>& resumed);
    // The guardian's end, once the child was forked.
    void keepGuardiansEnd(int ends[2]);

    pid_t pid_ = -1;
    int link_ = -1;
    std::string error_;
};

}  // namespace platform::guardian
