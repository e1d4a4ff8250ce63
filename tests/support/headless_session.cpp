/*
 * Gives a test a session in its own process, driven through the backend that startHeadless returns
 * by reference. scriptAt and stepAt need that backend, so the start comes first; they queue parsed
 * script lines or a function of the test's own. A TraceRecorder gathers lines through the trace
 * sink for as long as it lives.
 */
#include "tests/support/headless_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/runtime/trace.h"
#include "platform/startup/task.h"

namespace testing_support {

namespace {
// Not reset here, so a second start aborts even if the first session has ended.
platform::HeadlessBackend* current = nullptr;
}

platform::HeadlessBackend& startHeadless(platform::HeadlessOptions options, platform::SessionOptions session) {
    if (current != nullptr) {
        // A second session would meet the first one's globals; fail loudly.
        ADD_FAILURE() << "one session per process: run the tests through ctest";
        std::abort();
    }
    auto backend = std::make_unique<platform::HeadlessBackend>(std::move(options));
    // Taken before the move, which leaves `backend` null.
    current = backend.get();
    platform::startProgramSession(std::move(backend), session);
    return *current;
}

void scriptAt(platform::HeadlessBackend& backend, uint64_t at, const std::string& lines) {
    platform::ParsedScript parsed = platform::parseScript(lines);
    // ASSERT_EQ returns from this function only: after a parse error nothing is queued, yet the
    // calling test runs on.
    ASSERT_EQ(parsed.error, "");
    for (platform::ScriptAction& action : parsed.actions) {
        // A line timed 200 with `at` 1000 becomes 1200.
        action.at += at;
        backend.appendAction(std::move(action));
    }
}

void stepAt(platform::HeadlessBackend& backend, uint64_t at, std::function<void()> call) {
    platform::ScriptAction action = platform::ScriptAction::make(platform::ScriptAction::Kind::Call, at);
    action.call = std::move(call);
    backend.appendAction(std::move(action));
}

platform::DialogLayout oneButtonDialog(INT id, const char* label) {
    platform::DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.bounds = platform::Rect::fromSize({20, 20}, {200, 120});
    layout.caption = "Dialog";
    layout.items = {{id, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE,
                     platform::Rect::fromSize({10, 10}, {60, 23}), label}};
    return layout;
}

TraceRecorder::TraceRecorder() {
    platform::Trace::setSink([this](const std::string& line) { lines_.push_back(line); });
}

TraceRecorder::~TraceRecorder() {
    // The sink holds this object's address, so it must go before lines_ does.
    platform::Trace::setSink(nullptr);
}

}  // namespace testing_support
