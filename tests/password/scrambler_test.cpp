// The password scrambler: its visiting order, its refused tries, and the
// characters it may produce.
#include "password/scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string scrambled(std::string text) {
    ScrambleInPlace(text.data());
    return text;
}

std::string scrambledPassword(std::string text) {
    ScramblePassword(text.data());
    return text;
}

bool allowedAfterScrambling(unsigned char c) {
    return (c >= 0x21 && c <= 0x7E && c != '=' && c != '[' && c != ']') || c == 0x91 || c == 0x92 || c >= 0xA0;
}

TEST(Scrambler, TryXorByteAcceptsExactlyTheAllowedCharacters) {
    struct Range {
        int first;
        int last;
        bool allowed;
    };
    const Range ranges[] = {
        {0x00, 0x20, false}, {0x21, 0x3C, true}, {0x3D, 0x3D, false}, {0x3E, 0x5A, true},
        {0x5B, 0x5B, false}, {0x5C, 0x5C, true}, {0x5D, 0x5D, false}, {0x5E, 0x7E, true},
        {0x7F, 0x90, false}, {0x91, 0x92, true}, {0x93, 0x9F, false}, {0xA0, 0xFF, true},
    };
    for (const Range& range : ranges) {
        for (int wanted = range.first; wanted <= range.last; ++wanted) {
            SCOPED_TRACE(wanted);
            // From 0x80 so that the start byte is itself refused: the result
            // depends on the XOR's outcome alone.
            BYTE byte = 0x80;
            BOOL accepted = TryXorByte(&byte, wanted ^ 0x80);
            EXPECT_EQ(accepted != 0, range.allowed);
            EXPECT_EQ(byte, range.allowed ? wanted : 0x80);
        }
    }
}

TEST(Scrambler, TryXorByteUsesTheLowEightBitsOfTheValue) {
    const struct {
        BYTE byte;
        INT value;
        BYTE expected;
        BOOL accepted;
    } cases[] = {
        {0x41, 0x0101, 0x40, 1},  // 0x101 acts as 0x01
        {0x41, 0x0100, 0x41, 1},  // 0x100 acts as 0: allowed, unchanged
        {0x41, -1, 0xBE, 1},      // -1 acts as 0xFF
        {0x41, -256, 0x41, 1},    // -256 acts as 0
        {0x41, 0x7F1D, 0x5C, 1},  // 0x7F1D acts as 0x1D
        {0x41, 0x011C, 0x41, 0},  // 0x1C would give ']': refused
        {0x01, 0x0000, 0x01, 0},  // XOR with 0 of a refused byte is refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.byte) << " ^ " << c.value);
        BYTE byte = c.byte;
        EXPECT_EQ(TryXorByte(&byte, c.value), c.accepted);
        EXPECT_EQ(byte, c.expected);
    }
}

TEST(Scrambler, HandComputedTexts) {
    // The constant is 0x1D. "t ^ v -> r" is a try that is refused.
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        // One character, pass 0 only: 41 ^01 = 40, 40 ^1D -> 5D ']' refused.
        {"A", "\x40"},
        // A refused first try leaves the value for the next:
        // 5A ^01 -> 5B '[' refused, 5A ^1D = 47.
        {"Z", "\x47"},
        // Two characters, n = 2:
        //   pass 0 i=0: 50 ^02 = 52, ^1D = 4F
        //   pass 0 i=1: 32 ^02 = 30, ^01 = 31, ^4F (the new text[0]) = 7E
        //   pass 1 i=1: 7E ^02 = 7C, ^1D = 61          (pass 1 starts at the end)
        //   pass 1 i=0: 4F ^02 = 4D, ^00 = 4D, ^61 (the new text[1]) = 2C
        {"P2", "\x2C\x61"},
        // Three characters, n = 3:
        //   pass 0 i=0: 41 ^03 = 42, ^1D = 5F
        //   pass 0 i=1: 44 ^03 = 47, ^01 = 46, ^5F -> 19 refused
        //   pass 0 i=2: 38 ^03 = 3B, ^02 = 39, ^46 -> 7F refused
        //   pass 1 i=2: 39 ^03 = 3A, ^1D = 27
        //   pass 1 i=1: 46 ^03 = 45, ^01 = 44, ^27 = 63
        //   pass 1 i=0: 5F ^03 = 5C, ^00 = 5C, ^63 = 3F
        {"AD8", "\x3F\x63\x27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scrambled(c.text), c.expected);
    }
}

TEST(Scrambler, EmptyTextAndBytesAfterTheZeroStay) {
    char empty[4] = {'\0', 'x', 'y', 'z'};
    ScrambleInPlace(empty);
    EXPECT_EQ(std::string(empty, 4), std::string("\0xyz", 4));
    ScramblePassword(empty);
    EXPECT_EQ(std::string(empty, 4), std::string("\0xyz", 4));

    char text[6] = {'P', '2', '\0', 'P', '2', '\0'};
    ScrambleInPlace(text);
    EXPECT_EQ(std::string(text, 6), std::string("\x2C\x61\0P2\0", 6));
}

TEST(Scrambler, KeepsLengthAndProducesOnlyAllowedCharacters) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(1 + random() % 300, ' ');
        for (char& c : text) c = static_cast<char>(1 + random() % 255);
        std::string result = scrambled(text);
        ASSERT_EQ(result.size(), text.size());
        EXPECT_EQ(result.find('\0'), std::string::npos);
        for (size_t i = 0; i < text.size(); ++i) {
            if (result[i] != text[i]) {
                EXPECT_TRUE(allowedAfterScrambling(static_cast<unsigned char>(result[i])))
                    << "position " << i << " of " << text.size();
            }
        }
    }
}

TEST(Scrambler, PasswordsThatDifferInCaseScrambleAlike) {
    const std::pair<const char*, const char*> pairs[] = {
        {"secret", "SECRET"},
        {"MiXeD123", "MIXED123"},
        {"caf\xE9", "CAF\xC9"},
        {"\xE0\xFE\x9A\x9C\x9E\xFF", "\xC0\xDE\x8A\x8C\x8E\x9F"},
        {"a", "A"},
    };
    for (const auto& [lower, upper] : pairs) {
        SCOPED_TRACE(upper);
        EXPECT_EQ(scrambledPassword(lower), scrambledPassword(upper));
        EXPECT_EQ(scrambledPassword(lower), scrambled(upper));
    }
    // Sharp s and micro have no upper-case form; the signs at 0xD7 and 0xF7 are no letters.
    EXPECT_EQ(scrambledPassword("\xDF\xB5"), scrambled("\xDF\xB5"));
    EXPECT_NE(scrambledPassword("\xF7"), scrambledPassword("\xD7"));
}

// Texts too long to work out by hand. Only the low 8 bits of the length take
// part in the mixing, but all of it counts for the passes: 256 (low byte 0)
// and 257 (low byte 1) still get two, where a length kept in 8 bits would
// give none or one. The backward pass carries a change of the last character
// back to those before it; with the forward pass alone it stays where it was
// made.
TEST(Scrambler, LongTextsGetTwoPassesWhateverTheLowByteOfTheirLength) {
    for (size_t length : {255u, 256u, 257u, 300u, 513u}) {
        SCOPED_TRACE(length);
        std::string text(length, ' ');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('A' + (i * 7) % 26);
        const std::string result = scrambled(text);
        ASSERT_EQ(result.size(), length);
        EXPECT_NE(result, text);
        std::string lastChanged = text;
        lastChanged.back() = '#';
        EXPECT_NE(scrambled(lastChanged).substr(0, length - 1), result.substr(0, length - 1));
    }
}

}  // namespace
