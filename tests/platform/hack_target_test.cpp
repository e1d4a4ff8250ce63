// The window a display hack is told to draw on, from its words and from
// $XSCREENSAVER_WINDOW.
#include <gtest/gtest.h>

#include "platform/x11/hack_target.h"

using platform::x11::HackTarget;
using platform::x11::parseHackTarget;
using platform::x11::RootWindow;

TEST(HackTarget, TheWindowNamedTheVirtualRootOrAReason) {
    struct Case {
        const char* words;
        // Null stands for a variable that is not set, which differs from one that is set but holds
        // no id, as in the "root" case.
        const char* environment;
        std::optional<uint64_t> window;  // none: the root
        const char* error;               // "" when the words are good
    };
    // Ids are read in decimal or in hexadecimal, with digits in either case: 27262979 is 0x1a00003
    // and 4194305 is 0x400001. Both 0 and 0x40000000 are well-formed numbers and are still refused
    // as window ids.
    const Case cases[] = {
        {"--window-id 0x1a00003", nullptr, 0x1a00003, ""},
        {"-window-id 27262979", nullptr, 27262979, ""},
        {"--window-id=0x1A00003", nullptr, 0x1a00003, ""},
        // Named outright, the window wins over xscreensaver's own.
        {"--window-id 0x200001", "0x400001", 0x200001, ""},
        // Under xscreensaver the root is its window, its virtual root.
        {"--root", "0x400001", 0x400001, ""},
        {"-root", nullptr, std::nullopt, ""},
        {"", "4194305", 4194305, ""},
        {"--root --mono --visual TrueColor --fps", nullptr, std::nullopt, ""},
        {"", nullptr, std::nullopt, "a display hack needs the window to draw on"},
        {"--window-id", nullptr, std::nullopt, "a display hack takes --window-id ID or --root, not --window-id"},
        {"--window-id 0", nullptr, std::nullopt, "--window-id takes a window id"},
        {"--window-id 0x", nullptr, std::nullopt, "--window-id takes a window id"},
        {"--window-id 12ab", nullptr, std::nullopt, "--window-id takes a window id"},
        {"--window-id 0x40000000", nullptr, std::nullopt, "--window-id takes a window id"},
        {"--root", "root", std::nullopt, "XSCREENSAVER_WINDOW holds no window id"},
        {"--window", nullptr, std::nullopt, "a display hack takes --window-id ID or --root, not --window"},
        {"/s", nullptr, std::nullopt, "a display hack takes --window-id ID or --root, not /s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::string error;
        std::optional<HackTarget> target = parseHackTarget(c.words, c.environment, error);
        // In a case with an error the window column is empty too, but there it does not mean the
        // root; the continue below keeps it from being read that way.
        if (*c.error != '\0') {
            EXPECT_FALSE(target.has_value());
            // Searching backwards from position 0 can match only at the start, so the table gives
            // the beginning of the message and the rest may say more.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        ASSERT_TRUE(target.has_value()) << error;
        if (c.window) {
            // Has to stop the test when it fails, since std::get on the next line throws if the
            // target holds the root instead.
            ASSERT_TRUE(std::holds_alternative<uint64_t>(*target));
            EXPECT_EQ(std::get<uint64_t>(*target), *c.window);
        } else {
            EXPECT_TRUE(std::holds_alternative<RootWindow>(*target));
        }
    }
}
