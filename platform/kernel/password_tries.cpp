#include "platform/kernel/password_tries.h"

#include <ctime>

namespace platform::profile {

namespace {

struct Tries {
    int count = 0;
    // The times of the first try and of the last two: the one before the
    // last is the last wrong one.
    int64_t first = 0;
    int64_t previous = 0;
    int64_t latest = 0;
};

Tries& tries() {
    static Tries state;
    return state;
}

std::string clockText(int64_t timeOfDay) {
    const std::time_t seconds = static_cast<std::time_t>(timeOfDay / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

void notePasswordTry(int64_t timeOfDay) {
    Tries& state = tries();
    if (state.count == 0) state.first = timeOfDay;
    state.previous = state.latest;
    state.latest = timeOfDay;
    ++state.count;
}

std::optional<std::string> wrongPasswordsText() {
    const Tries& state = tries();
    const int wrong = state.count - 1;
    if (wrong < 1) return std::nullopt;
    if (wrong == 1) return "1 wrong password while locked, at " + clockText(state.first);
    return std::to_string(wrong) + " wrong passwords while locked, from " + clockText(state.first) + " to " +
           clockText(state.previous);
}

}  // namespace platform::profile
