/*
 * Turns a keysym into a virtual key in two stages. Letters, digits, keypad digits and function
 * keys lie in unbroken runs, so their key is worked out from the distance to the run's first
 * keysym. What is left is searched for in a table from top to bottom, and a keysym found in
 * neither gives 0. Nothing is kept between calls, so the result depends on the keysym alone.
 */
#include "platform/backend/keysym_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/api/messages.h"
#include "platform/backend/key_tables.h"

namespace platform {

namespace {

// One keysym and the virtual key it reports. Several keysyms may share a virtual key, so the pairs
// can be read in this direction only.
struct KeyMapping {
    uint32_t keysym;
    uint8_t virtualKey;
};

// Keypad keysyms for Enter and the navigation keys join those of the main block, and left and
// right modifiers become one key. Each keysym stands here once, so the order of the rows does not
// matter.
constexpr KeyMapping namedKeys[] = {
    {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_BackSpace, VK_BACK},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_KP_Delete, VK_DELETE},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_Prior, VK_PRIOR},
    {XKB_KEY_KP_Prior, VK_PRIOR},
    {XKB_KEY_Next, VK_NEXT},
    {XKB_KEY_KP_Next, VK_NEXT},
    {XKB_KEY_Insert, virtualKeyInsert},
    {XKB_KEY_KP_Insert, virtualKeyInsert},
    {XKB_KEY_Pause, virtualKeyPause},
    {XKB_KEY_Caps_Lock, virtualKeyCapital},
    {XKB_KEY_Shift_L, VK_SHIFT},
    {XKB_KEY_Shift_R, VK_SHIFT},
    {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL},
    {XKB_KEY_Alt_L, VK_MENU},
    {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_Meta_L, VK_MENU},
    {XKB_KEY_Meta_R, VK_MENU},
    // AltGr types the third level; the classic platform sees it as Alt.
    {XKB_KEY_ISO_Level3_Shift, VK_MENU},
    {XKB_KEY_KP_Multiply, virtualKeyMultiply},
    {XKB_KEY_KP_Add, virtualKeyAdd},
    {XKB_KEY_KP_Subtract, virtualKeySubtract},
    {XKB_KEY_KP_Decimal, virtualKeyDecimal},
    {XKB_KEY_KP_Divide, virtualKeyDivide},
    // The US keyboard's punctuation keys.
    {XKB_KEY_semicolon, virtualKeySemicolon},
    {XKB_KEY_equal, virtualKeyEqual},
    {XKB_KEY_comma, virtualKeyComma},
    {XKB_KEY_minus, virtualKeyMinus},
    {XKB_KEY_period, virtualKeyPeriod},
    {XKB_KEY_slash, virtualKeySlash},
    {XKB_KEY_grave, virtualKeyGrave},
    {XKB_KEY_bracketleft, virtualKeyBracketLeft},
    {XKB_KEY_backslash, virtualKeyBackslash},
    {XKB_KEY_bracketright, virtualKeyBracketRight},
    {XKB_KEY_apostrophe, virtualKeyApostrophe},
};

}  // namespace

uint8_t virtualKeyOfKeysym(uint32_t keysym) {
    // Both cases give the code of the capital letter: XKB_KEY_c is two past XKB_KEY_a and becomes
    // 'A' + 2, which is 'C'.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<uint8_t>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<uint8_t>('A' + (keysym - XKB_KEY_A));
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return static_cast<uint8_t>('0' + (keysym - XKB_KEY_0));
    // Keypad digits stay apart from the digit row: XKB_KEY_KP_5 gives 0x60 + 5 = 0x65, while
    // XKB_KEY_5 gives '5', 0x35.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return static_cast<uint8_t>(virtualKeyNumpad0 + (keysym - XKB_KEY_KP_0));
    // Keysyms past F12 fail this test, have no row in the table either, and so give 0.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return static_cast<uint8_t>(VK_F1 + (keysym - XKB_KEY_F1));
    for (const KeyMapping& key : namedKeys) {
        if (key.keysym == keysym) return key.virtualKey;
    }
    // A shifted punctuation keysym such as XKB_KEY_colon ends here too, since the table holds the
    // unshifted ones.
    return 0;
}

}  // namespace platform
