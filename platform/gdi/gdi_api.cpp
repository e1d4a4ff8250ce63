// Raster operations of the program's drawing, on the targets of its device contexts.
#include "platform/api/gdi.h"
#include "platform/gdi/device_contexts.h"
#include "platform/runtime/api_call.h"

using platform::ApiCall;
using platform::ContextHandle;
using platform::DeviceContexts;

namespace {

// Width and height below 1 draw nothing.
platform::Rect areaOf(INT x, INT y, INT width, INT height) {
    return platform::Rect::fromSize({x, y}, {width > 0 ? width : 0, height > 0 ? height : 0});
}

}  // namespace

// Only SRCCOPY reads the source; the two fills ignore `source` and its coordinates, so any handle
// may stand there. An operation not listed leaves `done` false, draws nothing and returns 0.
BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT sourceX, INT sourceY, DWORD rop) {
    return ApiCall::run(
        "BitBlt", "0x%04X, %d, %d, %d, %d, 0x%04X, %d, %d, 0x%08X", "%d",
        [=]() __attribute__((always_inline)) {
            DeviceContexts& contexts = DeviceContexts::instance();
            // The rectangle is in the destination's coordinates. A negative width is taken as 0,
            // not as a mirrored copy: x 10 with width -5 gives an empty area at 10.
            const platform::Rect area = areaOf(x, y, width, height);
            bool done = false;
            switch (rop) {
                case SRCCOPY:
                    done = contexts.copy(ContextHandle{dest}, area, ContextHandle{source}, {sourceX, sourceY});
                    break;
                case BLACKNESS: done = contexts.fill(ContextHandle{dest}, area, 0x000000); break;
                case WHITENESS: done = contexts.fill(ContextHandle{dest}, area, 0xFFFFFF); break;
                default: break;
            }
            return static_cast<BOOL>(done);
        },
        dest, x, y, width, height, source, sourceX, sourceY, rop);
}

// Has no source, so of the operations handled by BitBlt only the two plain fills remain. Others,
// PATCOPY among them, return 0 without drawing.
BOOL PatBlt(HDC hdc, INT x, INT y, INT width, INT height, DWORD rop) {
    return ApiCall::run(
        "PatBlt", "0x%04X, %d, %d, %d, %d, 0x%08X", "%d",
        [=]() __attribute__((always_inline)) {
            DeviceContexts& contexts = DeviceContexts::instance();
            const platform::Rect area = areaOf(x, y, width, height);
            bool done = false;
            switch (rop) {
                case BLACKNESS: done = contexts.fill(ContextHandle{hdc}, area, 0x000000); break;
                case WHITENESS: done = contexts.fill(ContextHandle{hdc}, area, 0xFFFFFF); break;
                default: break;
            }
            return static_cast<BOOL>(done);
        },
        hdc, x, y, width, height, rop);
}

HGDIOBJ GetStockObject(INT index) {
    ApiCall call("GetStockObject", "%d", index);
    // The handle is computed, not allocated: BLACK_BRUSH, which is 4, gives stockObjectBase + 4,
    // the same on every call. Indexes outside the range from WHITE_BRUSH to BLACK_BRUSH, negative
    // ones included, give 0.
    HGDIOBJ object = index >= WHITE_BRUSH && index <= BLACK_BRUSH
                         ? static_cast<HGDIOBJ>(platform::stockObjectBase + index)
                         : static_cast<HGDIOBJ>(0);
    return call.returns("0x%04X", object);
}
