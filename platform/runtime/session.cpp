#include "platform/runtime/session.h"

#include "platform/backend/run_end.h"
#include "platform/user/foreign_window.h"

namespace platform {

namespace {

struct State {
    std::unique_ptr<Backend> backend;
    SessionOptions options;
    const MODULEDEFINITION* module = nullptr;
};

State& state() {
    static State current;
    return current;
}

}  // namespace

void Session::start(std::unique_ptr<Backend> backend, const SessionOptions& options, const MODULEDEFINITION& module) {
    state().backend = std::move(backend);
    current_ = state().backend.get();
    state().options = options;
    state().module = &module;
    // The settings fuzzer starts a session without a display. The saver
    // needs no other program's window: it owns nothing and asks nobody.
    if (state().backend != nullptr && !options.saverMode) adoptForeignWindow(*state().backend);
}

void Session::misused() {
    endRunEarly(EarlyEnd::PlatformMisused, "the platform was used before a backend was started");
}

const MODULEDEFINITION& Session::module() {
    backend();  // a module exists only in a started session
    return *state().module;
}

const SessionOptions& Session::options() {
    return state().options;
}

}  // namespace platform
