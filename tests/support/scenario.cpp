/*
 * Runs a program scenario in a forked child and rebuilds its outcome in the test process. The
 * child merges the script and steps into one input list, sets faults and tracing, runs the program
 * and exits with its status. Trace lines and notes share one pipe, told apart by their first
 * letter. Steps run in the child, so variables they change stay unchanged in the test; what they
 * find out has to come back through note.
 */
#include "tests/support/scenario.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "platform/gdi/device_contexts.h"
#include "platform/kernel/modules.h"
#include "platform/runtime/faults.h"
#include "platform/runtime/trace.h"
#include "platform/startup/task.h"
#include "tests/support/die_with_parent.h"

namespace testing_support {

namespace {

// The pipe's write end, set only in the child; in the test process it stays -1, so a note sent
// there is dropped.
int reportPipe = -1;

// Frames a line as its kind, its text and a newline: 'N' with "ready" goes out as "Nready". The
// text must hold no newline, or the reader would take the rest for a line of its own and drop its
// first letter. The loop is there because write may take only part of the data.
void sendLine(char kind, const std::string& line) {
    std::string framed = std::string(1, kind) + line + "\n";
    const char* data = framed.data();
    size_t left = framed.size();
    while (left > 0) {
        ssize_t written = ::write(reportPipe, data, left);
        if (written <= 0) return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

[[noreturn]] void runChild(const Scenario& scenario) {
    // A real-time watchdog: a scenario that never waits would never reach
    // its virtual time limit.
    alarm(60);
    platform::HeadlessOptions options = scenario.headless;
    if (!scenario.script.empty()) {
        platform::ParsedScript parsed = platform::parseScript(scenario.script);
        if (!parsed.error.empty()) {
            note("script error " + parsed.error);
            _exit(2);
        }
        for (auto& action : parsed.actions) options.script.push_back(std::move(action));
    }
    for (const auto& [ms, step] : scenario.steps) {
        platform::ScriptAction action = platform::ScriptAction::make(platform::ScriptAction::Kind::Call, ms);
        action.call = step;
        options.script.push_back(std::move(action));
    }
    // Stable, so actions due at the same time keep the order they were added in: those from the
    // headless options, then script lines, then steps.
    std::stable_sort(options.script.begin(), options.script.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    // Faults and the trace sink are set before the program runs, so they cover its start too.
    for (const auto& [call, nth] : scenario.faults) platform::FaultInjector::failCall(call, nth);
    if (scenario.trace) platform::Trace::setSink([](const std::string& line) { sendLine('T', line); });

    const int status = platform::runProgram(std::make_unique<platform::HeadlessBackend>(std::move(options)),
                                            scenario.session, scenario.commandLine);
    // Whatever the program took it gave back: device contexts, procedure
    // instances. A run that ends with them held fails as status 99.
    const int contexts =
        platform::DeviceContexts::instance().inUse() + platform::DeviceContexts::instance().reclaimed();
    const int instances = platform::liveProcInstanceCount();
    if (contexts != 0 || instances != 0) {
        note("unbalanced: " + std::to_string(contexts) + " device contexts, " + std::to_string(instances) +
             " procedure instances still held");
        _exit(99);
    }
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace

void note(const std::string& line) {
    sendLine('N', line);
}

Outcome runScenario(const Scenario& scenario) {
    int fds[2];
    if (pipe(fds) != 0) return Outcome{};
    // Text still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        dieWithParent(parent);
        close(fds[0]);
        reportPipe = fds[1];
        runChild(scenario);
    }
    close(fds[1]);
    std::string received;
    char buffer[65536];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit. The end
    // comes only because the parent closed its own write end above.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    Outcome outcome;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        // The child's 60-second alarm, if it kills it, shows as 128 + 14 = 142.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::istringstream lines(received);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        (line[0] == 'T' ? outcome.trace : outcome.notes).push_back(line.substr(1));
    }
    return outcome;
}

}  // namespace testing_support
