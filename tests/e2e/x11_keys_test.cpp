// The X server's keys and buttons in the platform's terms.
#include <gtest/gtest.h>

#define XK_PUBLISHING
#include <X11/keysym.h>

#include "platform/api/messages.h"
#include "platform/x11/x11_input.h"

namespace {

using platform::x11::characterOf;
using platform::x11::mouseButtonOf;
using platform::x11::virtualKeyOf;

TEST(e2eX11Keys, KeysymsGiveTheVirtualKeysOfAUsKeyboard) {
    const struct {
        unsigned long keysym;
        uint8_t virtualKey;
    } cases[] = {
        {XK_a, 'A'},
        {XK_z, 'Z'},
        {XK_A, 'A'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_F1, VK_F1},
        {XK_F12, VK_F12},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_space, VK_SPACE},
        {XK_BackSpace, VK_BACK},
        {XK_Delete, VK_DELETE},
        {XK_Home, VK_HOME},
        {XK_End, VK_END},
        {XK_Left, VK_LEFT},
        {XK_Up, VK_UP},
        {XK_Right, VK_RIGHT},
        {XK_Down, VK_DOWN},
        {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},
        {XK_Alt_R, VK_MENU},
        {XK_semicolon, 0xBA},
        {XK_equal, 0xBB},
        {XK_comma, 0xBC},
        {XK_minus, 0xBD},
        {XK_period, 0xBE},
        {XK_slash, 0xBF},
        {XK_grave, 0xC0},
        {XK_bracketleft, 0xDB},
        {XK_backslash, 0xDC},
        {XK_bracketright, 0xDD},
        {XK_apostrophe, 0xDE},
        // Keys the platform has no name for still press as a key.
        {XK_Super_L, 0},
        {XK_F13, 0},
        {XK_eacute, 0},
    };
    for (const auto& key : cases) {
        EXPECT_EQ(virtualKeyOf(key.keysym), key.virtualKey) << "keysym 0x" << std::hex << key.keysym;
    }
}

TEST(e2eX11Keys, TypedCharactersAreWindows1252) {
    const struct {
        const char* what;
        unsigned long keysym;
        std::string_view text;
        uint8_t character;
    } cases[] = {
        {"a letter", XK_a, "a", 'a'},
        {"a shifted letter", XK_A, "A", 'A'},
        {"Control with a letter", XK_a, "\x01", 0x01},
        {"Return", XK_Return, "\r", '\r'},
        {"Escape", XK_Escape, "\x1b", 0x1B},
        {"Delete types nothing", XK_Delete, "\x7f", 0},
        {"a key that types nothing", XK_Shift_L, "", 0},
        // Beyond ASCII the keysym decides, whatever encoding the text has.
        {"Latin-1 from its keysym", XK_eacute, "\xc3\xa9", 0xE9},
        {"Latin-1 without text", XK_udiaeresis, "", 0xFC},
        {"the euro sign", XK_EuroSign, "", 0x80},
        {"a typographic quote", XK_leftdoublequotemark, "", 0x93},
        {"a Unicode keysym of the 0x80 row", 0x1000000 + 0x2014, "", 0x97},
        {"a Unicode keysym of Latin-1", 0x1000000 + 0xE7, "", 0xE7},
        {"a character Windows-1252 lacks", XK_Greek_alpha, "", 0},
        {"a C1 control point has no character", 0x1000000 + 0x85, "", 0},
    };
    for (const auto& key : cases) {
        EXPECT_EQ(characterOf(key.keysym, key.text), key.character) << key.what;
    }
}

TEST(e2eX11Keys, ButtonsOneToThreeAreTheMouseAndTheWheelIsNot) {
    EXPECT_EQ(mouseButtonOf(1), platform::MouseButton::Left);
    EXPECT_EQ(mouseButtonOf(2), platform::MouseButton::Middle);
    EXPECT_EQ(mouseButtonOf(3), platform::MouseButton::Right);
    for (unsigned wheel = 4; wheel <= 7; ++wheel) EXPECT_FALSE(mouseButtonOf(wheel).has_value()) << wheel;
}

}  // namespace
