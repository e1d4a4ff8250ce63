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

TraceRecorder::~TraceRecorder() {
    platform::Trace::setSink(nullptr);
}

}  // namespace testing_support
