// A headless session inside a test, for tests that call the platform or the
// program's functions directly. The program's
// globals live for the whole process, so a process holds one session:
// CTest runs every test in a process of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/session.h"
#include "platform/user/dialog_manager.h"
#include "tests/support/trace_lines.h"

namespace testing_support {

// Starts the one session of this process; the backend stays owned by it.
platform::HeadlessBackend& startHeadless(platform::HeadlessOptions options = {}, platform::SessionOptions session = {});

// Adds script lines (as a --script file holds them) to the session's input,
// their times counted from `at`.
void scriptAt(platform::HeadlessBackend& backend, uint64_t at, const std::string& lines);
// Adds a call of the test's own at virtual time `at`.
void stepAt(platform::HeadlessBackend& backend, uint64_t at, std::function<void()> call);

// A modal-framed dialog at (20, 20), 200 x 120, with one push button.
platform::DialogLayout oneButtonDialog(INT id, const char* label);

// Collects the trace lines from now on.
class TraceRecorder {
  public:
    TraceRecorder();
    ~TraceRecorder();
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> calls(const std::string& name) const { return callsOf(lines_, name); }
    int find(const std::string& prefix, int from = 0) const { return findLine(lines_, prefix, from); }

  private:
    std::vector<std::string> lines_;
};

}  // namespace testing_support
