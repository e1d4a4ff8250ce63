// Reading settings files: what counts as a section, a key and a value.
#include <cstring>

#include "tests/platform/profile_fixture.h"

using profile_testing::ProfileTest;
using profile_testing::readString;

namespace {

using namespace std::string_literals;

// Each test puts literal bytes into control.ini, in a settings directory of its own, and reads
// them back through GetPrivateProfileString or GetPrivateProfileInt. The larger tests walk a
// table, and a trace message names the row that fails. Most string reads go through readString,
// whose default text "<default>" tells a missing key from an empty value. Tests of capacity and
// null defaults call the function directly, since they need a buffer of their own to inspect.
struct ReadCase {
    const char* name;
    // A std::string and not a char pointer, because some rows hold zero bytes; their literals
    // carry the s suffix so that the text does not end at the first one.
    std::string file;
    const char* section;
    const char* key;
    std::string expected;  // "<default>" when the key is to be missing
};

class ProfileRead : public ProfileTest {};

TEST_F(ProfileRead, FindsValuesAsTheFileHoldsThem) {
    // A lookup settles on the first section that matches: with "[S]\nA=1\n[S]\nK=2\n" the search
    // for K ends in the first [S] and gives the default. A lone CR ends no line, so "[S]\rK=v\n"
    // is one header line with text after it and holds no key. Folding case by one fixed distance
    // would not do for the Windows-1252 names: 0xFF and 0x9F are 0x60 apart, 0x9A and 0x8A only
    // 0x10.
    const ReadCase cases[] = {
        {"plain", "[Saver]\r\nPassword=abc\r\n", "Saver", "Password", "abc"},
        {"LF endings", "[Saver]\nPassword=abc\n", "Saver", "Password", "abc"},
        {"last line without newline", "[Saver]\nPassword=abc", "Saver", "Password", "abc"},
        {"CR before LF is no part of the value", "[S]\r\nK=v \r\n", "S", "K", "v"},
        {"letter case of names", "[sAvEr]\nPASSWORD=x\n", "SaVeR", "password", "x"},
        {"Windows-1252 letters fold", "[Caf\xC9]\nCl\xC9=x\n", "caf\xE9", "cl\xE9", "x"},
        {"y with diaeresis pairs with 0x9F", "[S]\n\xFF\x9A=x\n", "S", "\x9F\x8A", "x"},
        {"blanks around everything", "  [ Saver ]\t\n \t Password \t= \t two words \t\n", "Saver", "Password",
         "two words"},
        {"blanks in the caller's names", "[Saver]\nPassword=x\n", " Saver\t", "\tPassword ", "x"},
        {"quotes are kept", "[S]\nK=\"quoted\"\n", "S", "K", "\"quoted\""},
        {"single quotes are kept", "[S]\nK='x' \n", "S", "K", "'x'"},
        {"semicolon inside a value", "[S]\nK=a;b ; c\n", "S", "K", "a;b ; c"},
        {"value begins with a semicolon", "[S]\nK=;x\n", "S", "K", ";x"},
        {"equals sign inside a value", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"empty value", "[S]\nK=\n", "S", "K", ""},
        {"high bytes", "[S]\nK=\x91\xE9\xFF\xA0\n", "S", "K", "\x91\xE9\xFF\xA0"},
        {"value ends at a zero byte", "[S]\nK=ab\0cd\n"s, "S", "K", "ab"},
        {"zero byte elsewhere in the file", "[A]\n\0\0=\0\n[S]\nK=v\n"s, "S", "K", "v"},
        {"commented-out key", "[S]\n;K=old\n  ; K=older\nK=new\n", "S", "K", "new"},
        {"commented-out section", ";[S]\n;K=1\n[T]\nK=2\n", "S", "K", "<default>"},
        {"line without '=' is no key", "[S]\nK\nK=v\n", "S", "K", "v"},
        {"line without '=' alone", "[S]\nK v\n", "S", "K", "<default>"},
        {"first of duplicate keys", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"first of duplicate sections", "[S]\nA=1\n[S]\nK=2\n", "S", "K", "<default>"},
        {"key in another section", "[A]\nK=1\n[S]\nJ=2\n", "S", "K", "<default>"},
        {"key before any section", "K=1\n[S]\n", "S", "K", "<default>"},
        {"missing section", "[A]\nK=1\n", "S", "K", "<default>"},
        {"text after the header", "[S] and more\nK=v\n", "S", "K", "v"},
        {"unclosed header", "[S\nK=v\n", "S", "K", "v"},
        {"prefix of a section name", "[Saver2]\nK=v\n", "Saver", "K", "<default>"},
        {"prefix of a key", "[S]\nKey2=v\n", "S", "Key", "<default>"},
        {"empty file", "", "S", "K", "<default>"},
        {"lone CR is no line break", "[S]\rK=v\n", "S", "K", "<default>"},
        {"CR at the very end ends the line", "[S]\nK=v\r", "S", "K", "v"},
        {"byte-order mark before the first section", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "S", "K", "v"},
        {"byte-order mark before a first key", "\xEF\xBB\xBFK=v\n", "S", "K", "<default>"},
        {"byte-order mark elsewhere is text", "[S]\n\xEF\xBB\xBFK=v\n", "S", "K", "<default>"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is truncated on each put, so no row sees bytes of the row before it.
        put(c.file);
        // readString also checks that the returned count equals the length of the text in the
        // buffer.
        EXPECT_EQ(readString(c.section, c.key), c.expected);
    }
}

TEST_F(ProfileRead, VeryLongLinesAroundTheKey) {
    // Longer than the 32767 bytes of readString's buffer, so the second read below must be cut to
    // 32766 characters and a terminating zero.
    std::string longValue(100000, 'x');
    put("[A]\nlong=" + longValue + "\n" + std::string(200000, ';') + "\n[S]\nK=v\n");
    // K comes after a line of 100005 bytes and a comment of 200000, so a reader that splits long
    // lines into pieces could mistake a piece for a line of its own.
    EXPECT_EQ(readString("S", "K"), "v");
    // Only as much as the buffer holds, of a value longer than any buffer.
    EXPECT_EQ(readString("A", "long"), longValue.substr(0, 32766));
}

TEST_F(ProfileRead, MissingFileAndRefusedNamesGiveTheDefault) {
    // This has to come before any put: the settings directory is still empty here.
    EXPECT_EQ(readString("S", "K", "control.ini"), "<default>");
    // A file outside the settings directory is never read, even when it exists.
    profile_testing::putBytes(root_.file("config/control.ini"), "[S]\nK=outside\n");
    // The settings directory is config/sinkwell, so "../control.ini" names the file just written;
    // were it followed, the read would give "outside".
    for (const char* name : {"../control.ini", ".", "..", "", "sub/control.ini", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readString("S", "K", name), "<default>");
    }
    EXPECT_EQ(readString("S", "K", nullptr), "<default>");
    // With K now present, the defaults below come from the null section or key and not from a
    // missing file.
    put("[S]\nK=v\n");
    EXPECT_EQ(readString(nullptr, "K"), "<default>");
    EXPECT_EQ(readString("S", nullptr), "<default>");
}

TEST_F(ProfileRead, NullDefaultReadsAsEmpty) {
    char buffer[8];
    // The filler shows that the terminating zero is really written; a buffer left alone would not
    // compare equal to an empty string.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileString("S", "K", nullptr, buffer, sizeof buffer, "control.ini"), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ProfileRead, CopyObeysCapacity) {
    put("[S]\nK=hello\n");
    struct CapacityCase {
        INT capacity;
        const char* key;  // "K" is present, "Missing" gives the default "world"
        INT copied;
        const char* text;  // nullptr when the buffer is to stay untouched
    };
    // The capacity counts the terminating zero and the result does not: capacity 5 gives "hell"
    // and 4, and 6 is the least that holds all of "hello". A default is cut in the same way, so
    // "world" at capacity 3 gives "wo" and 2.
    const CapacityCase cases[] = {
        {0, "K", 0, nullptr},       {-1, "K", 0, nullptr},      {1, "K", 0, ""},        {2, "K", 1, "h"},
        {5, "K", 4, "hell"},        {6, "K", 5, "hello"},       {100, "K", 5, "hello"}, {3, "Missing", 2, "wo"},
        {6, "Missing", 5, "world"}, {0, "Missing", 0, nullptr},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " capacity " << c.capacity);
        // Smaller than the capacity of 100 that one row claims. That row fits because "hello" and
        // its zero take 6 bytes; a longer value there would run past the array.
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString("S", c.key, "world", buffer, c.capacity, "control.ini"), c.copied);
        if (c.text == nullptr) {
            EXPECT_EQ(buffer[0], '#');
        } else {
            EXPECT_STREQ(buffer, c.text);
        }
        // Nothing past the capacity is written.
        size_t used = c.capacity > 0 ? static_cast<size_t>(c.capacity) : 0;
        // For capacities 0 and -1 this checks the whole buffer; for 100 it checks nothing.
        for (size_t i = used; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;
    }
    EXPECT_EQ(GetPrivateProfileString("S", "K", "world", nullptr, 10, "control.ini"), 0);
}

TEST_F(ProfileRead, IntegersReadAsSixteenBits) {
    struct IntCase {
        const char* line;  // the line in [S]; "" for no key
        INT defaultValue;
        UINT expected;
    };
    // A number is read up to the first character that does not belong to it, held to the range
    // -32768 to 65535, and given as its low 16 bits. So -1 gives 65535, and -32769 is first held
    // at -32768, which gives 32768. The default goes through the same reduction, -2 becoming
    // 65534, but serves only when the key is missing: "K=abc" gives 0, not 7.
    const IntCase cases[] = {
        {"K=12", 0, 12},
        {"K=12abc", 0, 12},
        {"K=abc", 7, 0},
        {"K= 7", 0, 7},
        {"K=\t7 ", 0, 7},
        {"K=-1", 0, 65535},
        {"K=+5", 0, 5},
        {"K=-0", 9, 0},
        {"K=65535", 0, 65535},
        // Past the 16-bit range a number saturates: no non-zero number reads as 0.
        {"K=65536", 0, 65535},
        {"K=131072", 0, 65535},
        {"K=4294967296", 0, 65535},
        {"K=99999999999", 0, 65535},
        {"K=123456789012345678901234567890123456789012345678901234567890", 0, 65535},
        {"K=-32768", 0, 32768},
        {"K=-32769", 0, 32768},
        {"K=-65536", 0, 32768},
        {"K=- 5", 3, 0},
        {"K=+-5", 3, 0},
        {"K=1 2", 0, 1},
        {"K=0x10", 0, 0},
        {"K=", 4, 0},
        {"", 42, 42},
        {"", -2, 65534},
        {"", -32768, 32768},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.line);
        // An empty line text leaves a blank line under [S], so the section exists and only the key
        // is missing.
        put(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "K", c.defaultValue, "control.ini"), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 5, "missing.ini"), 5u);
}

TEST_F(ProfileRead, TraceNeverShowsValues) {
    testing_support::TraceRecorder trace;
    ASSERT_TRUE(WritePrivateProfileString("Saver", "Password", "s3cr3t", "control.ini"));
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("Saver", "Password", "fallback", buffer, sizeof buffer, "control.ini"), 6);
    // The 8 is the length of "fallback": the default really passes through the call, so its
    // absence from the trace means something.
    EXPECT_EQ(GetPrivateProfileString("Saver", "Missing", "fallback", buffer, sizeof buffer, "control.ini"), 8);
    // The stored value begins with a letter, so it reads as the number 0 and not as a failure.
    EXPECT_EQ(GetPrivateProfileInt("Saver", "Password", 0, "control.ini"), 0u);
    // Without this, an empty trace would pass the loop below with nothing checked.
    ASSERT_FALSE(trace.lines().empty());
    for (const std::string& line : trace.lines()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("fallback"), std::string::npos) << line;
    }
    // Key names do appear in the trace; only values are held back. The count is asserted first
    // because the next line indexes the result.
    ASSERT_EQ(trace.calls("WritePrivateProfileString").size(), 1u);
    EXPECT_NE(trace.calls("WritePrivateProfileString")[0].find("\"Password\""), std::string::npos);
}

}  // namespace
