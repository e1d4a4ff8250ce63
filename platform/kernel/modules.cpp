// Module look-up, exported entries, procedure instances and the pen extension.
#include <map>
#include <string>

#include "platform/api/kernel.h"
#include "platform/api/user.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"

namespace platform {

namespace {

std::map<FARPROC, int>& liveInstances() {
    static std::map<FARPROC, int> live;
    return live;
}

// The pen extension's registration entry, present only when the session was
// started with a pen extension.
void penRegisterApp(WORD flags, BOOL registering) {
    ApiCall call("RegisterPenApp", "0x%04X, %d", flags, registering);
}

}  // namespace

int liveProcInstanceCount() {
    int count = 0;
    for (const auto& [proc, instances] : liveInstances()) count += instances;
    return count;
}

}  // namespace platform

using platform::ApiCall;
using platform::traceText;

HMODULE GetModuleHandle(LPCSTR name) {
    ApiCall call("GetModuleHandle", "%s", traceText(name).c_str());
    platform::ModuleHandle module;
    if (name != nullptr && platform::equalIgnoringCase(name, platform::Session::module().name)) {
        module = platform::programModule;
    } else if (name != nullptr && platform::Session::options().penExtension &&
               platform::equalIgnoringCase(name, "PENWIN")) {
        module = platform::penModule;
    }
    return call.returns("0x%04X", module.raw());
}

FARPROC GetProcAddress(HMODULE hmodule, LPCSTR name) {
    ApiCall call("GetProcAddress", "0x%04X, %s", hmodule, traceText(name).c_str());
    const platform::ModuleHandle module{hmodule};
    FARPROC found = nullptr;
    if (module == platform::penModule && platform::Session::options().penExtension) {
        if (name != nullptr && !IS_INTRESOURCE(name) && std::string(name) == "RegisterPenApp") {
            found = reinterpret_cast<FARPROC>(&platform::penRegisterApp);
        }
    } else if (module.none() || platform::namesTheProgram(module)) {
        // Handle 0 names the calling task's own module, as on the classic platform.
        const MODULEDEFINITION& definition = platform::Session::module();
        for (UINT i = 0; i < definition.exportCount && name != nullptr; ++i) {
            const EXPORTENTRY& entry = definition.exports[i];
            bool byOrdinal = IS_INTRESOURCE(name) && reinterpret_cast<uintptr_t>(name) == entry.ordinal;
            bool byName = !IS_INTRESOURCE(name) && std::string(name) == entry.name;
            if (byOrdinal || byName) {
                found = entry.proc;
                break;
            }
        }
    }
    return call.returnsShown(found, found != nullptr ? "entry" : "NULL");
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    ApiCall call("MakeProcInstance", "proc, 0x%04X", instance);
    FARPROC made = nullptr;
    if (!call.failureInjected() && proc != nullptr) {
        // Code here needs no thunk to find its data, so the instance is the
        // procedure itself; the count keeps making and freeing in balance.
        ++platform::liveInstances()[proc];
        made = proc;
    }
    return call.returnsShown(made, made != nullptr ? "instance" : "NULL");
}

void FreeProcInstance(FARPROC proc) {
    ApiCall call("FreeProcInstance", "%s", proc != nullptr ? "instance" : "NULL");
    auto& live = platform::liveInstances();
    auto found = live.find(proc);
    if (found != live.end() && --found->second == 0) live.erase(found);
}

DWORD GetTickCount(void) {
    ApiCall call("GetTickCount", "%s", "");
    return call.returns("%u", static_cast<DWORD>(platform::Session::backend().now()));
}
