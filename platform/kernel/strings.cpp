// String resources of the program's module.
#include "platform/api/kernel.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"

using platform::ApiCall;

INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT capacity) {
    ApiCall call("LoadString", "0x%04X, %u, buffer, %d", instance, id, capacity);
    INT copied = 0;
    if (instance == platform::programInstance || instance == platform::programModule) {
        const MODULEDEFINITION& module = platform::Session::module();
        for (UINT i = 0; i < module.stringCount; ++i) {
            if (module.strings[i].id == id) {
                copied = static_cast<INT>(platform::copyText(buffer, capacity, module.strings[i].text));
                break;
            }
        }
    }
    return call.returns("%d", copied);
}
