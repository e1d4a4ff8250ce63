// Runs one whole program scenario in a forked child, so that a test can run
// many scenarios, each with the fresh globals of a new process. The child's
// trace and notes come back through a pipe.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/session.h"
#include "tests/support/trace_lines.h"

namespace testing_support {

struct Scenario {
    std::string commandLine = "/s";
    platform::HeadlessOptions headless;
    platform::SessionOptions session;
    // Script lines, as a --script file holds them.
    std::string script;
    // Steps of the test's own, run in the child at a virtual time.
    std::vector<std::pair<uint64_t, std::function<void()>>> steps;
    // Calls to fail: name and nth call (0 for every call).
    std::vector<std::pair<std::string, unsigned>> faults;
    bool trace = true;
};

struct Outcome {
    // The exit status; 124 when the time limit stopped it; 99 when the program
    // ended holding device contexts or procedure instances; 128+n for signal n.
    int status = -1;
    std::vector<std::string> trace;
    std::vector<std::string> notes;

    std::vector<std::string> calls(const std::string& name) const { return callsOf(trace, name); }
    int find(const std::string& prefix, int from = 0) const { return findLine(trace, prefix, from); }
    bool hasCall(const std::string& prefix) const { return find(prefix) >= 0; }
};

Outcome runScenario(const Scenario& scenario);

// In a scenario's child: sends a line to the test.
void note(const std::string& line);

}  // namespace testing_support
