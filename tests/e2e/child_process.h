// Programs a test starts: each one runs in a process group of its own, which
// is killed (and the program reaped) when its owner goes, whatever happened in
// the test; and it dies with the test process if that is killed outright.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace e2e {

struct ChildOptions {
    // Set (or, with an empty optional, removed) on top of this process's own.
    std::map<std::string, std::optional<std::string>> environment;
    // Where the child's output goes; /dev/null when empty.
    std::string outputFile;
    // A descriptor the child keeps open (others are closed at exec).
    int inheritedDescriptor = -1;
};

class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status (128 + signal for a signal) once the child ended
    // within `timeout`; none while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running() { return !waitForExit(std::chrono::milliseconds(0)); }
    // Sends `signal` to the child and its process group and reaps the child
    // (SIGKILL if it outlives a second).
    void stop(int signal);

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A program on the test's display. Its runtime folder, where the one saver
// per display keeps its lock, is the test's scratch folder, since tests run
// side by side; its output goes to `log` there.
ChildOptions onDisplay(const std::string& display, const testing_support::TemporaryDirectory& scratch,
                       const std::string& log);

// Runs a program to its end (killed after `timeout`); its exit status.
std::optional<int> runToEnd(const std::vector<std::string>& argv, const ChildOptions& options,
                            std::chrono::milliseconds timeout);

std::string readFile(const std::string& path);

// The first child process of `parent` (the guardian's child: the one
// process it started); none while it has none.
std::optional<pid_t> childOf(pid_t parent);

// True once nothing of `process` runs, not even an unreaped end.
bool processGone(pid_t process);

}  // namespace e2e
