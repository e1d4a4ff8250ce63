// Reading help files: topics, titles, paragraphs, and what makes a file malformed.
#include "platform/kernel/help_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::help::parseHelp;
using platform::help::Topic;
using namespace std::string_literals;

TEST(HelpDocument, ReadsTopicsTitlesAndParagraphs) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Topic> expected;
    };
    // The rows fix how lines become paragraphs. Blanks at both ends of a line go, so "first line"
    // and "  second line\t" join as "first line second line"; a line of blanks and tabs counts as
    // empty. A '#' begins a comment in the first column alone. 4294967295 is the largest context
    // taken, and one more is refused in the next test.
    const Case cases[] = {
        {"one topic, one line", "[9000] Title\nText.\n", {{9000, "Title", {"Text."}}}},
        {"lines next to each other join with one blank",
         "[1] T\nfirst line\n  second line\t\n",
         {{1, "T", {"first line second line"}}}},
        {"blank lines separate paragraphs, however many", "[1] T\none\n\n \t\n\ntwo\n", {{1, "T", {"one", "two"}}}},
        {"CR LF endings and no ending on the last line", "[1] T\r\none\r\n\r\ntwo", {{1, "T", {"one", "two"}}}},
        {"comments anywhere, blank lines before the first topic",
         "# about\n\n[2] Two words\n# inside\ntext\n",
         {{2, "Two words", {"text"}}}},
        {"a '#' inside a line is text", "[1] T\nnot # a comment\n", {{1, "T", {"not # a comment"}}}},
        {"an indented '#' is text", "[1] T\n  #hash\n", {{1, "T", {"#hash"}}}},
        {"blanks around the title", "[1]\t  Spaced title  \nx\n", {{1, "Spaced title", {"x"}}}},
        {"several topics in file order", "[20] B\nb\n[10] A\na\n", {{20, "B", {"b"}}, {10, "A", {"a"}}}},
        {"a bracket later in a line is text", "[1] T\nsee [1]\n", {{1, "T", {"see [1]"}}}},
        {"context 0 and the largest context",
         "[0] Z\nz\n[4294967295] M\nm\n",
         {{0, "Z", {"z"}}, {4294967295u, "M", {"m"}}}},
        {"leading zeros", "[0009000] T\nx\n", {{9000, "T", {"x"}}}},
        {"Windows-1252 letters", "[1] Caf\xE9\n\x93quoted\x94\n", {{1, "Caf\xE9", {"\x93quoted\x94"}}}},
        {"an empty file has no topics", "", {}},
    };
    for (const Case& test : cases) {
        const platform::help::ParseResult result = parseHelp(test.text);
        // This must stop the test, since the document is dereferenced next; the rows after a
        // failing one are then not tried.
        ASSERT_TRUE(result.document) << test.name << ": " << result.error;
        // Compares whole topics in order, so a wrong context, title or paragraph break fails, and
        // so does a sorted list.
        EXPECT_EQ(result.document->topics, test.expected) << test.name;
    }
}

TEST(HelpDocument, RefusesMalformedFilesAndSaysWhere) {
    struct Case {
        const char* name;
        // A string rather than a char pointer, so that the row with a zero byte reaches the parser
        // whole. Cut at that byte, its text would be "[1] A\nab", which is a valid file.
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"text before the first topic", "# c\nstray\n[1] T\nx\n", "line 2: text before the first topic"},
        {"no closing bracket", "[1 T\nx\n", "line 1: a line beginning with '[' must be a topic header"},
        {"no number", "[] T\nx\n", "line 1: a line beginning with '[' must be a topic header"},
        {"a letter in the number", "[9x] T\nx\n", "line 1: a line beginning with '[' must be a topic header"},
        {"a sign", "[-1] T\nx\n", "line 1: a line beginning with '[' must be a topic header"},
        {"a number too large", "[4294967296] T\nx\n", "line 1: a line beginning with '[' must be a topic header"},
        {"no title", "[1]   \nx\n", "line 1: the topic has no title"},
        {"a topic given twice", "[1] A\na\n[1] B\nb\n", "line 3: topic 1 is given twice"},
        {"a topic without text", "[1] A\n\n[2] B\nb\n", "line 3: topic 1 has no text"},
        {"the last topic without text", "[1] A\na\n[2] B\n# only a comment\n", "line 4: topic 2 has no text"},
        {"a zero byte", "[1] A\nab\0c\n"s, "line 2: a control character is no text"},
        {"another control character", "[1] A\n\n\x1b[31m\n", "line 3: a control character is no text"},
    };
    for (const Case& test : cases) {
        const platform::help::ParseResult result = parseHelp(test.text);
        EXPECT_FALSE(result.document) << test.name;
        // rfind from position 0 asks whether the error begins with the expected text; more may
        // follow it.
        EXPECT_EQ(result.error.rfind(test.error, 0), 0u) << test.name << ": " << result.error;
    }
}

// The help file we ship must be one the reader takes, with the topic the
// change-password dialog asks for.
TEST(HelpDocument, TheShippedFileHasTheChangePasswordTopic) {
    std::ifstream file(SINKWELL_SOURCE_DIR "/resources/control.hlp", std::ios::binary);
    // Without this check a file that did not open would read as empty text, which parses well into
    // no topics, and the failure would show up later as a missing topic.
    ASSERT_TRUE(file);
    std::ostringstream text;
    text << file.rdbuf();
    const platform::help::ParseResult result = parseHelp(text.str());
    ASSERT_TRUE(result.document) << result.error;
    const Topic* topic = platform::help::findTopic(*result.document, 9000);
    ASSERT_NE(topic, nullptr);
    EXPECT_FALSE(topic->title.empty());
    EXPECT_GT(topic->paragraphs.size(), 1u);
    // Shows that a context the file lacks gives null, so the lookup of 9000 above cannot pass by
    // returning just any topic.
    EXPECT_EQ(platform::help::findTopic(*result.document, 9001), nullptr);
}

}  // namespace
