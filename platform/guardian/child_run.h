// One run of the program in a child of the guardian, and the link to it.
#pragma once

#include <sys/types.h>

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
    pid_t pid_ = -1;
    int link_ = -1;
    std::string error_;
};

}  // namespace platform::guardian
