#include "platform/lock/x_input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/api/messages.h"
#include "platform/backend/key_tables.h"
#include "platform/backend/windows_1252.h"

namespace platform::lock {

namespace {

struct KeyMapping {
    unsigned long keysym;
    uint8_t virtualKey;
};

constexpr KeyMapping namedKeys[] = {
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_space, VK_SPACE},
    {XK_BackSpace, VK_BACK},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},
    {XK_Insert, virtualKeyInsert},
    {XK_KP_Insert, virtualKeyInsert},
    {XK_Pause, virtualKeyPause},
    {XK_Caps_Lock, virtualKeyCapital},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    // AltGr types the third level; the classic platform sees it as Alt.
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_KP_Multiply, virtualKeyMultiply},
    {XK_KP_Add, virtualKeyAdd},
    {XK_KP_Subtract, virtualKeySubtract},
    {XK_KP_Decimal, virtualKeyDecimal},
    {XK_KP_Divide, virtualKeyDivide},
    // The US keyboard's punctuation keys.
    {XK_semicolon, virtualKeySemicolon},
    {XK_equal, virtualKeyEqual},
    {XK_comma, virtualKeyComma},
    {XK_minus, virtualKeyMinus},
    {XK_period, virtualKeyPeriod},
    {XK_slash, virtualKeySlash},
    {XK_grave, virtualKeyGrave},
    {XK_bracketleft, virtualKeyBracketLeft},
    {XK_backslash, virtualKeyBackslash},
    {XK_bracketright, virtualKeyBracketRight},
    {XK_apostrophe, virtualKeyApostrophe},
};

}  // namespace

uint8_t virtualKeyOf(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint8_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint8_t>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint8_t>('0' + (keysym - XK_0));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<uint8_t>(virtualKeyNumpad0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<uint8_t>(VK_F1 + (keysym - XK_F1));
    for (const KeyMapping& key : namedKeys) {
        if (key.keysym == keysym) return key.virtualKey;
    }
    return 0;
}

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
    uint8_t virtualKey = virtualKeyOf(XLookupKeysym(&key, 0));
    if (virtualKey == 0) virtualKey = virtualKeyOf(typed);
    event.virtualKey = virtualKey;
    event.scanCode = scanCodeOf(virtualKey);
    if (down) event.character = characterOf(typed, std::string_view(text, static_cast<size_t>(std::max(0, length))));
    return event;
}

bool isRepeatRelease(Display* display, const XKeyEvent& key) {
    if (key.type != KeyRelease || XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    return next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time;
}

}  // namespace platform::lock
