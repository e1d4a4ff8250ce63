// The X server's keys and buttons in the platform's terms.
#include <gtest/gtest.h>

#define XK_PUBLISHING
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "platform/api/messages.h"
#include "platform/backend/key_tables.h"
#include "platform/backend/keysym_keys.h"
#include "platform/lock/x_input.h"

namespace {

using platform::lock::characterOf;
using platform::lock::mouseButtonOf;
using platform::virtualKeyOfKeysym;

// The X keyboard must give the keys the headless backend gives for the same
// key, or a script and a real keyboard would not drive the program alike.
TEST(e2eX11Keys, KeysymsGiveTheSameVirtualKeysAsTheScriptsKeys) {
    const char* const names[] = {"Return", "Escape", "Tab",     "BackSpace", "Delete", "Home", "End",   "Left", "Right",
                                 "Up",     "Down",   "Shift_L", "F1",        "F7",     "F12",  "Prior", "Next"};
    for (const char* name : names) {
        const std::string xName = name;
        std::string scriptName = xName == "Shift_L" ? "Shift"
                                 : xName == "Prior" ? "PageUp"
                                 : xName == "Next"  ? "PageDown"
                                                    : xName;
        auto key = platform::keyByName(scriptName);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(virtualKeyOfKeysym(static_cast<uint32_t>(XStringToKeysym(name))), key->virtualKey) << name;
    }
    // Every printable ASCII character typed without Shift: its keysym is its own
    // code. (The backend looks keys up by their unshifted keysym, so a shifted
    // character's keysym never comes to it.)
    for (unsigned character = 0x21; character < 0x7F; ++character) {
        auto typed = platform::keyForCharacter(static_cast<uint8_t>(character));
        ASSERT_TRUE(typed) << character;
        if (typed->shift) continue;
        EXPECT_EQ(virtualKeyOfKeysym(character), typed->key.virtualKey) << "'" << static_cast<char>(character) << "'";
    }
    // The keys that differ between the two: keypad keys, the other Alt,
    // and keys the platform has no name for, which still press as a key.
    const struct {
        unsigned long keysym;
        uint8_t virtualKey;
    } others[] = {
        {XK_space, VK_SPACE},
        {XK_KP_Enter, VK_RETURN},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Alt_R, VK_MENU},
        {XK_ISO_Level3_Shift, VK_MENU},
        {XK_Control_R, VK_CONTROL},
        {XK_Super_L, 0},
        {XK_F13, 0},
        {XK_eacute, 0},
    };
    for (const auto& key : others) {
        EXPECT_EQ(virtualKeyOfKeysym(static_cast<uint32_t>(key.keysym)), key.virtualKey) << "keysym 0x" << std::hex << key.keysym;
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
