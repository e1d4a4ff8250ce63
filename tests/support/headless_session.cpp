#include "tests/support/headless_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/api/module.h"
#include "platform/api/user.h"
#include "platform/gdi/compositor.h"
#include "platform/runtime/trace.h"

namespace testing_support {

namespace {
platform::HeadlessBackend* current = nullptr;
}

platform::HeadlessBackend& startHeadless(platform::HeadlessOptions options, platform::SessionOptions session) {
    if (current != nullptr) {
        // A second session would meet the first one's globals; fail loudly.
        ADD_FAILURE() << "one session per process: run the tests through ctest";
        std::abort();
    }
    auto backend = std::make_unique<platform::HeadlessBackend>(std::move(options));
    current = backend.get();
    platform::Session::start(std::move(backend), session, ModuleDefinition());
    return *current;
}

int runProgram(const std::string& commandLine, bool previousInstance) {
    if (current == nullptr) startHeadless();
    std::string text = commandLine;
    INT result = SaverMain(platform::programInstance, previousInstance ? 0x0A31 : 0, text.data(), SW_SHOWNORMAL);
    platform::Compositor::instance().present();
    return result;
}

void at(uint64_t ms, std::function<void()> call) {
    if (current == nullptr) startHeadless();
    platform::ScriptAction action = platform::ScriptAction::make(platform::ScriptAction::Kind::Call, ms);
    action.call = std::move(call);
    current->appendAction(std::move(action));
}

void script(uint64_t ms, const std::string& lines) {
    if (current == nullptr) startHeadless();
    platform::ParsedScript parsed = platform::parseScript(lines);
    ASSERT_EQ(parsed.error, "") << lines;
    for (platform::ScriptAction& action : parsed.actions) {
        action.at += ms;
        current->appendAction(std::move(action));
    }
}

TraceRecorder::TraceRecorder() {
    platform::Trace::setSink([this](const std::string& line) { lines_.push_back(line); });
}

TraceRecorder::~TraceRecorder() { platform::Trace::setSink(nullptr); }

std::vector<std::string> TraceRecorder::calls(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        if (line.rfind(name + "(", 0) == 0) found.push_back(line);
    }
    return found;
}

int TraceRecorder::find(const std::string& prefix, int from) const {
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < lines_.size(); ++i) {
        if (lines_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace testing_support
