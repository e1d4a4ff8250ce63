// Runs the program on the headless backend inside a test. The program's
// globals live for the whole process, so a process holds one session:
// CTest runs every test in a process of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/session.h"

namespace testing_support {

// Starts the one session of this process; the backend stays owned by it.
platform::HeadlessBackend& startHeadless(platform::HeadlessOptions options = {},
                                         platform::SessionOptions session = {});

// Calls SaverMain as the task start-up does, with "another instance" as asked.
int runProgram(const std::string& commandLine, bool previousInstance = false);

// Adds a step to the script: `call` runs `at` ms after the start.
void at(uint64_t ms, std::function<void()> call);
// Adds scripted input at a moment: a script's lines, as the --script file has them,
// with their waits counted from `ms`.
void script(uint64_t ms, const std::string& lines);

// Collects the trace lines from now on.
class TraceRecorder {
  public:
    TraceRecorder();
    ~TraceRecorder();
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines that start with `name(`.
    std::vector<std::string> calls(const std::string& name) const;
    // Index of the first line starting with `prefix` at or after `from`; -1 when none.
    int find(const std::string& prefix, int from = 0) const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace testing_support
