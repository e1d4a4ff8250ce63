#include "platform/backend/windows_1252.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Windows1252, MapsTheCodePageToUnicode) {
    struct Case {
        uint8_t byte;
        char32_t codePoint;
    };
    const Case cases[] = {
        {'A', U'A'},  {0x00, 0}, {0x7F, 0x7F}, {0x80, U'€'}, {0x81, 0},    {0x82, U'‚'},
        {0x83, U'ƒ'}, {0x8D, 0}, {0x8F, 0},    {0x90, 0},    {0x92, U'’'}, {0x96, U'–'},
        {0x99, U'™'}, {0x9D, 0}, {0x9F, U'Ÿ'}, {0xA0, 0xA0}, {0xE9, U'é'}, {0xFF, U'ÿ'},
    };
    for (const Case& test : cases) EXPECT_EQ(unicodeOfWindows1252(test.byte), test.codePoint) << int(test.byte);
}

// Both directions read one table, so every character of the set comes back
// as the byte it started as, and the C1 controls it replaced have no byte.
TEST(Windows1252, UnicodeComesBackToTheSameByte) {
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const char32_t codePoint = unicodeOfWindows1252(static_cast<uint8_t>(byte));
        if (codePoint == 0) continue;
        EXPECT_EQ(windows1252OfUnicode(codePoint), byte) << byte;
    }
    for (char32_t control = 0x80; control <= 0x9F; ++control)
        EXPECT_EQ(windows1252OfUnicode(control), 0) << static_cast<int>(control);
    EXPECT_EQ(windows1252OfUnicode(U'α'), 0);
}

}  // namespace
}  // namespace platform
