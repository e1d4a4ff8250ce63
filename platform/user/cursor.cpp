// The cursor: its shape, its position on the screen, and icons.
#include <algorithm>

#include "platform/api/user.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/cursor_state.h"
#include "platform/user/icons.h"

namespace platform {

CursorState& CursorState::instance() {
    static CursorState state;
    return state;
}

// The backend hears only whether the pointer is visible, not which shape it has, and only when the
// handle changes. Setting the current cursor again costs no backend call.
CursorHandle CursorState::set(CursorHandle cursor) {
    CursorHandle previous = current_;
    if (cursor != current_) Session::backend().setCursorVisible(!cursor.none());
    current_ = cursor;
    return previous;
}

}  // namespace platform

using platform::ApiCall;

HCURSOR SetCursor(HCURSOR cursor) {
    ApiCall call("SetCursor", "0x%04X", cursor);
    return call.returns("0x%04X", platform::CursorState::instance().set(platform::CursorHandle{cursor}).raw());
}

void GetCursorPos(POINT* point) {
    ApiCall call("GetCursorPos", "%s", "point");
    // The position is read even when point is null, since the trace shows it too. The call is
    // opened with a placeholder argument, which setArguments replaces once the position is known.
    platform::Point position = platform::Session::backend().cursorPosition();
    if (point != nullptr) *point = POINT{static_cast<INT>(position.x), static_cast<INT>(position.y)};
    call.setArguments("{%d, %d}", position.x, position.y);
}

void SetCursorPos(INT x, INT y) {
    ApiCall call("SetCursorPos", "%d, %d", x, y);
    platform::Backend& backend = platform::Session::backend();
    platform::Size screen = backend.screenSize();
    // The last pixel is size minus one: on a screen 640 wide, x 700 becomes 639 and x -5 becomes
    // 0.
    platform::Point clamped{std::clamp<int>(x, 0, screen.width - 1), std::clamp<int>(y, 0, screen.height - 1)};
    // Compared after clamping, so a request that ends up where the pointer already is moves
    // nothing.
    if (clamped != backend.cursorPosition()) backend.moveCursor(clamped);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadIcon", "0x%04X, %s", instance, platform::traceText(name).c_str());
    return call.returns("0x%04X", platform::findIcon(platform::ModuleHandle{instance}, name).raw());
}
