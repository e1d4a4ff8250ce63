// Writing settings files: exactly which bytes change.
#include <random>
#include <vector>

#include "password/scrambler.h"
#include "platform/runtime/faults.h"
#include "tests/platform/profile_fixture.h"

using profile_testing::ProfileTest;
using profile_testing::readString;

namespace {

using namespace std::string_literals;

// The tests change settings files through WritePrivateProfileString and mostly compare the whole
// file byte for byte, so a stray change to spacing, comments or line endings shows up as well as a
// wrong value. Tables cover accepted and refused writes. Further tests send scrambled passwords
// through a write and a read, and make a call fail on purpose. The fixture's contents() gives
// nothing when there is no file, which keeps that case apart from an empty file.
struct Write {
    const char* section;
    const char* key;    // nullptr removes the section
    const char* value;  // nullptr removes the key
};

struct WriteCase {
    const char* name;
    // An empty string is a different case: it puts a file of zero bytes.
    std::optional<std::string> before;  // nothing: no file
    std::vector<Write> writes;
    // Compared as an optional, so nothing here demands that no file exists after the writes.
    std::optional<std::string> after;
};

class ProfileWrite : public ProfileTest {};

TEST_F(ProfileWrite, ChangesOnlyWhatIsWritten) {
    // Built once because its row needs the same bytes both before and after the writes.
    const std::string longLine = "long=" + std::string(100000, 'a');
    // Added lines take the ending of the file's first line: "[S]\nA=1\r\n" gains "B=2\n". A file
    // with no line ending to copy gets CRLF. A new section is set off by one blank line, unless
    // the file is empty or already ends in a blank line. A replaced value takes the place of the
    // old text only, so the blanks on both sides of it stay.
    const WriteCase cases[] = {
        {"new file uses CRLF", std::nullopt, {{"Saver", "Password", "x"}}, "[Saver]\r\nPassword=x\r\n"},
        {"value replaced, LF and comments kept",
         "; settings\n[Saver]\nPassword=old\nOther=1\n",
         {{"Saver", "Password", "new"}},
         "; settings\n[Saver]\nPassword=new\nOther=1\n"},
        {"longer and shorter values",
         "[S]\r\nA=1\r\nB=22222\r\n",
         {{"S", "A", "11111"}, {"S", "B", ""}},
         "[S]\r\nA=11111\r\nB=\r\n"},
        {"odd spacing around the value stays",
         "  [ saver ]  \n\tpassword \t=  old value\t \n",
         {{"Saver", "Password", "x"}},
         "  [ saver ]  \n\tpassword \t=  x\t \n"},
        {"byte-order mark stays, its section is found",
         "\xEF\xBB\xBF[S]\r\nK=1\r\n",
         {{"S", "K", "0"}},
         "\xEF\xBB\xBF[S]\r\nK=0\r\n"},
        {"empty value gets the new one", "[S]\nK=\nJ =  \n", {{"S", "K", "v"}, {"S", "J", "w"}}, "[S]\nK=v\nJ =  w\n"},
        {"new key after the last key, before blank lines and comments",
         "[S]\r\nA=1\r\n; about T\r\n\r\n[T]\r\nB=2\r\n",
         {{"S", "C", "3"}},
         "[S]\r\nA=1\r\nC=3\r\n; about T\r\n\r\n[T]\r\nB=2\r\n"},
        {"new key in a section without keys", "[S]\n[T]\nx=1\n", {{"S", "K", "1"}}, "[S]\nK=1\n[T]\nx=1\n"},
        {"new key in the last section without a newline",
         "[A]\nx=1\n[S]\nK=1",
         {{"S", "J", "2"}},
         "[A]\nx=1\n[S]\nK=1\nJ=2\n"},
        {"replacement on a last line without a newline adds none", "[S]\nK=1", {{"S", "K", "22"}}, "[S]\nK=22"},
        {"new section after a last line without a newline",
         "[A]\r\nx=1",
         {{"S", "K", "v"}},
         "[A]\r\nx=1\r\n\r\n[S]\r\nK=v\r\n"},
        {"new section after a blank line", "[A]\nx=1\n\n", {{"S", "K", "v"}}, "[A]\nx=1\n\n[S]\nK=v\n"},
        {"a CR at the very end is completed",
         "[S]\r\nK=1\r",
         {{"S", "J", "2"}, {"T", "L", "3"}},
         "[S]\r\nK=1\r\nJ=2\r\n\r\n[T]\r\nL=3\r\n"},
        {"new section in an empty file", "", {{"S", "K", "v"}}, "[S]\r\nK=v\r\n"},
        {"line ending of the first line counts", "[S]\nA=1\r\n", {{"S", "B", "2"}}, "[S]\nA=1\r\nB=2\n"},
        {"first of duplicate sections", "[S]\nK=1\n[S]\nK=2\n", {{"S", "K", "9"}}, "[S]\nK=9\n[S]\nK=2\n"},
        {"first of duplicate keys", "[S]\nK=1\nK=2\n", {{"S", "K", "9"}}, "[S]\nK=9\nK=2\n"},
        {"names match without regard to case",
         "[CAF\xC9]\nCL\xC9=1\n",
         {{"caf\xE9", "cl\xE9", "2"}},
         "[CAF\xC9]\nCL\xC9=2\n"},
        {"a new key is written as the caller names it",
         "[saver]\n",
         {{" Saver ", " Password ", "x"}},
         "[saver]\nPassword=x\n"},
        {"comment and key lines without '=' stay", "[S]\n;K=old\nK\nK=1\n", {{"S", "K", "2"}}, "[S]\n;K=old\nK\nK=2\n"},
        {"keys before the first section belong to none",
         "K=top\n[S]\nx=1\n",
         {{"S", "K", "1"}},
         "K=top\n[S]\nx=1\nK=1\n"},
        {"zero bytes and other bytes stay",
         "[A]\nbin=\0\x01\xff\x80\n\0\n[S]\nK=1\n"s,
         {{"S", "K", "2"}},
         "[A]\nbin=\0\x01\xff\x80\n\0\n[S]\nK=2\n"s},
        {"very long lines stay",
         "[A]\n" + longLine + "\n[S]\nK=1\n",
         {{"S", "K", "2"}, {"A", "new", "3"}},
         "[A]\n" + longLine + "\nnew=3\n[S]\nK=2\n"},
        {"values with quotes, semicolons and high bytes",
         "[S]\nK=1\n",
         {{"S", "K", "\"a;b\" \x91\xE9\xFF;"}},
         "[S]\nK=\"a;b\" \x91\xE9\xFF;\n"},
        {"key removed", "[S]\nA=1\nB=2\n", {{"S", "A", nullptr}}, "[S]\nB=2\n"},
        {"last key removed from a last line without newline", "[S]\nA=1\nB=2", {{"S", "B", nullptr}}, "[S]\nA=1\n"},
        {"missing key removed: nothing changes", "[S]\nA=1", {{"S", "B", nullptr}, {"T", "B", nullptr}}, "[S]\nA=1"},
        {"removing from no file makes none",
         std::nullopt,
         {{"S", "B", nullptr}, {"S", nullptr, nullptr}},
         std::nullopt},
        {"section removed up to the next",
         "[A]\nx=1\n; about S\n[S]\nK=1\n\n; about B\n[B]\ny=2\n",
         {{"s", nullptr, nullptr}},
         "[A]\nx=1\n; about S\n[B]\ny=2\n"},
        {"last section removed", "[A]\nx=1\n[S]\nK=1", {{"S", nullptr, nullptr}}, "[A]\nx=1\n"},
        {"writes after each other see each other",
         std::nullopt,
         {{"S", "A", "1"}, {"T", "B", "2"}, {"S", "C", "3"}, {"S", "A", "4"}},
         "[S]\r\nA=4\r\nC=3\r\n\r\n[T]\r\nB=2\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that start without a file would otherwise find the one left by the row before.
        std::filesystem::remove(path());
        if (c.before) put(*c.before);
        // The writes of a row build on each other, and only the final bytes are compared. Each
        // must report success, even one that removes a key or section that is not there.
        for (const Write& write : c.writes) {
            EXPECT_TRUE(WritePrivateProfileString(write.section, write.key, write.value, "control.ini"));
        }
        EXPECT_EQ(contents(), c.after);
    }
}

TEST_F(ProfileWrite, RefusesWhatWouldChangeTheFilesShape) {
    // Each refused name or value would read back as something else. A line break in a value would
    // start a new line, "K=" would be split at its first equals sign, ";K" would become a comment,
    // and " [K" would be a header once its leading blank is skipped.
    const std::string before = "[S]\nK=1\n";
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* fileName;
    } refused[] = {
        {"S", "K", "two\nlines", "control.ini"},
        {"S", "K", "cr\r", "control.ini"},
        {"S]", "K", "v", "control.ini"},
        {"S\n", "K", "v", "control.ini"},
        {"S", "K=", "v", "control.ini"},
        {"S", "K\n", "v", "control.ini"},
        {"S", ";K", "v", "control.ini"},
        {"S", " [K", "v", "control.ini"},
        {"S", "", "v", "control.ini"},
        {"S", "  ", "v", "control.ini"},
        {nullptr, "K", "v", "control.ini"},
        {"S", "K", "v", nullptr},
        {"S", "K", "v", ""},
        {"S", "K", "v", "."},
        {"S", "K", "v", ".."},
        {"S", "K", "v", "../control.ini"},
        {"S", "K", "v", "sub/control.ini"},
    };
    // Once is enough, since each row is checked to leave these bytes as they were.
    put(before);
    for (const auto& write : refused) {
        SCOPED_TRACE(testing::Message() << (write.section ? write.section : "NULL") << " / "
                                        << (write.key ? write.key : "NULL") << " / "
                                        << (write.fileName ? write.fileName : "NULL"));
        EXPECT_FALSE(WritePrivateProfileString(write.section, write.key, write.value, write.fileName));
        EXPECT_EQ(contents(), before);
    }
    // A refused write must not leave another file or a "sub" directory behind either.
    EXPECT_EQ(entries(), (std::set<std::string>{"control.ini"}));
    // This is where "../control.ini" would have landed, one level above the settings directory.
    EXPECT_FALSE(std::filesystem::exists(root_.file("config/control.ini")));
}

TEST_F(ProfileWrite, ScrambledPasswordsReadBackAsWritten) {
    std::vector<std::string> passwords = {"secret", "\"quoted\"",          "a;b;c", "caf\xE9", "\xFF\xE0\xC0zz",
                                          "x",      "password with blanks"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int i = 0; i < 200; ++i) {
        std::string text(1 + random() % 40, ' ');
        // Gives bytes from 0x21 to 0xFF. Zero, blanks and line breaks are left out of the plain
        // text, so one of those in a scrambled text could only come from the scrambling.
        for (char& c : text) c = static_cast<char>(0x21 + random() % 0xDF);
        passwords.push_back(text);
    }
    // These gather over the whole loop which kinds of byte the scrambling has produced; the checks
    // at the end fail if the passwords never put them to the test.
    bool sawQuote = false, sawSemicolon = false, sawHigh = false;
    put("; the saver\r\n[Screen Saver.Sinkwell]\r\nPassword=\r\nDelay=5\r\n");
    for (const std::string& password : passwords) {
        std::string scrambled = password;
        // Works in place, so it is given a copy and the password itself stays as it was.
        ScramblePassword(scrambled.data());
        sawQuote = sawQuote || scrambled.find_first_of("\"'") != std::string::npos;
        sawSemicolon = sawSemicolon || scrambled.find(';') != std::string::npos;
        for (char c : scrambled) sawHigh = sawHigh || static_cast<unsigned char>(c) > 0x7F;
        // A line break in the scrambled text would make this write fail, and the assertion stops
        // the test there.
        ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Sinkwell", "Password", scrambled.c_str(), "control.ini"));
        // Compares the full scrambled text, so a zero byte in it, or a blank at either end, would
        // show as a shorter value.
        EXPECT_EQ(readString("Screen Saver.Sinkwell", "Password"), scrambled);
        // The neighbouring key has to survive as values of different lengths replace each other
        // before it.
        EXPECT_EQ(readString("Screen Saver.Sinkwell", "Delay"), "5");
    }
    // The 47 bytes are the comment line with 13, the header line with 25 and "Password=" with 9:
    // all that comes before the value, unchanged after every write.
    EXPECT_EQ(contents()->substr(0, 47), "; the saver\r\n[Screen Saver.Sinkwell]\r\nPassword=");
    // The texts above are to have put each of these at the edges of a value.
    EXPECT_TRUE(sawQuote);
    EXPECT_TRUE(sawSemicolon);
    EXPECT_TRUE(sawHigh);
}

TEST_F(ProfileWrite, WrittenValueBlanksAtTheEdgesDoNotReadBack) {
    // The value is stored exactly as given; it is the reader that drops blanks at the edges. A
    // caller that needs them has to protect them itself.
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "  padded\t", "control.ini"));
    EXPECT_EQ(contents(), "[S]\r\nK=  padded\t\r\n");
    EXPECT_EQ(readString("S", "K"), "padded");
}

TEST_F(ProfileWrite, InjectedFailureLeavesTheFile) {
    put("[S]\nK=1\n");
    // The failure is meant for one call only: the first write below is refused before it touches
    // the file, and the same write then succeeds without any reset.
    platform::FaultInjector::failCall("WritePrivateProfileString", 1);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", "control.ini"));
    EXPECT_EQ(contents(), "[S]\nK=1\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", "control.ini"));
    EXPECT_EQ(contents(), "[S]\nK=2\n");
}

}  // namespace
