// Lending device contexts to the program's windows.
#include "platform/api/gdi.h"
#include "platform/gdi/device_contexts.h"
#include "platform/runtime/api_call.h"
#include "platform/user/window_contexts.h"

using platform::ApiCall;

HDC GetDC(HWND hwnd) {
    ApiCall call("GetDC", "0x%04X", hwnd);
    platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{hwnd});
    const platform::ContextHandle context =
        window != nullptr ? platform::openContext(*window) : platform::ContextHandle{};
    return call.returns("0x%04X", static_cast<HDC>(context.raw()));
}

INT ReleaseDC(HWND hwnd, HDC hdc) {
    ApiCall call("ReleaseDC", "0x%04X, 0x%04X", hwnd, hdc);
    const bool released =
        platform::DeviceContexts::instance().release(platform::WindowHandle{hwnd}, platform::ContextHandle{hdc});
    return call.returns("%d", static_cast<INT>(released ? 1 : 0));
}
