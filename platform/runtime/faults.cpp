/*
 * Keeps one failure plan per function name and counts the calls of planned functions against it.
 */
#include "platform/runtime/faults.h"

#include <set>

#include "platform/runtime/call_observers.h"

namespace platform {

bool FaultInjector::canFail(const std::string& call) {
    static const std::set<std::string> failable = {
        "MakeProcInstance", "RegisterWindowMessage",     "SetTimer", "DialogBox", "RegisterClass",
        "CreateWindowEx",   "WritePrivateProfileString", "WinHelp",
    };
    return failable.count(call) != 0;
}

void FaultInjector::failCall(const std::string& call, unsigned nth) {
    // Planning the same call again replaces its plan and restarts the count at 0.
    plans()[call] = Plan{nth, 0};
    // Without this flag ApiCall skips begin, and no call would be counted.
    setCallObserver(CallObserver::Faults, true);
}

bool FaultInjector::shouldFail(const char* call) {
    auto& all = plans();
    if (all.empty()) return false;
    auto found = all.find(call);
    if (found == all.end()) return false;
    Plan& plan = found->second;
    ++plan.calls;
    // With nth 3 the third call fails and the fourth succeeds again.
    return plan.nth == 0 || plan.calls == plan.nth;
}

std::map<std::string, FaultInjector::Plan>& FaultInjector::plans() {
    static std::map<std::string, Plan> all;
    return all;
}

}  // namespace platform
