// Lending device contexts to the program's windows.
#include "platform/api/gdi.h"
#include "platform/gdi/device_contexts.h"
#include "platform/runtime/api_call.h"
#include "platform/user/window_contexts.h"

using platform::ApiCall;

// A handle that names no window opens nothing and returns the raw value of an empty context
// handle. A context obtained here is to be given back through ReleaseDC.
HDC GetDC(HWND hwnd) {
    return ApiCall::run(
        "GetDC", "0x%04X", "0x%04X",
        [hwnd]() __attribute__((always_inline)) {
            platform::Window* window = platform::WindowManager::instance().find(platform::WindowHandle{hwnd});
            const platform::ContextHandle context =
                window != nullptr ? platform::openContext(*window) : platform::ContextHandle{};
            return static_cast<HDC>(context.raw());
        },
        hwnd);
}

INT ReleaseDC(HWND hwnd, HDC hdc) {
    return ApiCall::run(
        "ReleaseDC", "0x%04X, 0x%04X", "%d", [ hwnd, hdc ]() __attribute__((always_inline)) {
            // The window goes along with the context, so release gets both handles of the pair.
            // Its answer becomes 1 for released and 0 for not; the window itself is not looked up
            // here.
            const bool released = platform::DeviceContexts::instance().release(platform::WindowHandle{hwnd},
                                                                               platform::ContextHandle{hdc});
            return static_cast<INT>(released ? 1 : 0);
        },
        hwnd, hdc);
}
