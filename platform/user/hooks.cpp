/*
 * Keeps the message-filter hooks in one shared stack and calls only the newest. Whether older
 * hooks run is up to that hook, which passes the call on through DefHookProc with the predecessor
 * it got when it was installed.
 */
#include "platform/user/hooks.h"

#include <algorithm>
#include <vector>

#include "platform/api/user.h"
#include "platform/kernel/far_memory.h"
#include "platform/runtime/api_call.h"

namespace platform {

namespace {

// Head of the chain last; each hook reaches the one below it through the
// previous head that SetWindowsHook gave it.
std::vector<HOOKPROC>& filterChain() {
    static std::vector<HOOKPROC> chain;
    return chain;
}

}  // namespace

bool callMessageFilter(const MSG& msg, INT code) {
    auto& chain = filterChain();
    if (chain.empty()) return false;
    // The hook receives the message through its LPARAM, so it is copied into a record that has
    // such a parameter. If the record cannot be made, the message counts as not swallowed.
    FarRecord<MSG> record(msg);
    if (!record.valid()) return false;
    return chain.back()(code, 0, record.param()) != 0;
}

}  // namespace platform

using platform::ApiCall;

HOOKPROC SetWindowsHook(INT hookId, HOOKPROC proc) {
    ApiCall call("SetWindowsHook", "%d, %s", hookId, proc != nullptr ? "proc" : "NULL");
    HOOKPROC previous = nullptr;
    // Any other hook type, or a null procedure, leaves the chain unchanged and returns NULL.
    if (hookId == WH_MSGFILTER && proc != nullptr) {
        auto& chain = platform::filterChain();
        previous = chain.empty() ? nullptr : chain.back();
        chain.push_back(proc);
    }
    return call.returnsShown(previous, previous != nullptr ? "hook" : "NULL");
}

LRESULT DefHookProc(INT code, WPARAM wParam, LPARAM lParam, HOOKPROC* next) {
    ApiCall call("DefHookProc", "%d, 0x%04X, 0x%08X, %s", code, wParam, static_cast<DWORD>(lParam),
                 next != nullptr && *next != nullptr ? "hook" : "NULL");
    // With no next hook the result stays 0, which callMessageFilter reads as not swallowed.
    LRESULT result = 0;
    if (next != nullptr && *next != nullptr) result = (*next)(code, wParam, lParam);
    return call.returns("%d", result);
}

BOOL UnhookWindowsHook(INT hookId, HOOKPROC proc) {
    ApiCall call("UnhookWindowsHook", "%d, %s", hookId, proc != nullptr ? "proc" : "NULL");
    auto& chain = platform::filterChain();
    // Searching from the newest end means that a procedure installed twice loses its latest entry
    // first.
    auto found = std::find(chain.rbegin(), chain.rend(), proc);
    BOOL removed = FALSE;
    if (hookId == WH_MSGFILTER && found != chain.rend()) {
        // A reverse iterator's base() lies one element past it, so the step comes first: in A, B,
        // C with B found, this erases B, not C.
        chain.erase(std::next(found).base());
        removed = TRUE;
    }
    return call.returns("%d", removed);
}
