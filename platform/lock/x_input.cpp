#include "platform/lock/x_input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <string.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/backend/key_tables.h"
#include "platform/backend/keysym_keys.h"
#include "platform/backend/windows_1252.h"

namespace platform::lock {

uint8_t characterOf(unsigned long keysym, std::string_view text) {
    // Delete types nothing on the classic platform, although X gives it DEL.
    if (keysym == XK_Delete || keysym == XK_KP_Delete) return 0;
    // For ASCII, XLookupString's text already holds what Control makes of a
    // key (Ctrl+A is 0x01, Return is CR).
    if (text.size() == 1 && static_cast<uint8_t>(text[0]) < 0x80) return static_cast<uint8_t>(text[0]);
    // Beyond ASCII the text is in the locale's encoding (with XKB), so the
    // keysym says which character it is.
    const uint32_t codePoint = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    return codePoint >= 0x80 ? windows1252OfUnicode(codePoint) : 0;
}

std::optional<MouseButton> mouseButtonOf(unsigned int button) {
    switch (button) {
        case 1: return MouseButton::Left;
        case 2: return MouseButton::Middle;
        case 3: return MouseButton::Right;
        default: return std::nullopt;  // 4 to 7 are the wheel's steps
    }
}

InputEvent keyEventOf(XKeyEvent& key, bool down, Point position) {
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.position = position;
    char text[16];
    KeySym typed = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    uint8_t virtualKey = virtualKeyOfKeysym(static_cast<uint32_t>(XLookupKeysym(&key, 0)));
    if (virtualKey == 0) virtualKey = virtualKeyOfKeysym(static_cast<uint32_t>(typed));
    event.virtualKey = virtualKey;
    event.scanCode = scanCodeOf(virtualKey);
    if (down) event.character = characterOf(typed, std::string_view(text, static_cast<size_t>(std::max(0, length))));
    // What a key typed may be part of the password.
    explicit_bzero(text, sizeof text);
    return event;
}

bool isRepeatRelease(Display* display, const XKeyEvent& key) {
    if (key.type != KeyRelease || XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time;
}

}  // namespace platform::lock
