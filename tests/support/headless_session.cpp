#include "tests/support/headless_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/api/module.h"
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
