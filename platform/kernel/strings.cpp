// String resources of the program's module.
#include "platform/api/kernel.h"
#include "platform/kernel/module_strings.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"

using platform::ApiCall;

namespace platform {

// Searches in table order, so the first of duplicate ids wins. The result points at the module's
// own text, which the caller must not free.
const char* moduleString(const MODULEDEFINITION& module, UINT id) {
    for (UINT i = 0; i < module.stringCount; ++i) {
        if (module.strings[i].id == id) return module.strings[i].text;
    }
    return nullptr;
}

}  // namespace platform

// For an instance that is not the program's, or an id without text, copyText is not called: the
// buffer stays as it was and the result is 0.
INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT capacity) {
    ApiCall call("LoadString", "0x%04X, %u, buffer, %d", instance, id, capacity);
    INT copied = 0;
    if (platform::namesTheProgram(platform::ModuleHandle{instance})) {
        if (const char* text = platform::moduleString(platform::Session::module(), id)) {
            copied = static_cast<INT>(platform::copyText(buffer, capacity, text));
        }
    }
    return call.returns("%d", copied);
}
