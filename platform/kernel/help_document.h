// The text of a help file: topics numbered by their context, each with a
// title and paragraphs. Everything here works on the bytes in memory; the
// file is found and read by help_files.h.
//
// A help file is lines of Windows-1252 text:
//     # a comment
//     [9000] Changing the password
//     The first paragraph, which may run
//     over several lines.
//
//     The second paragraph.
// A line beginning with '[' starts a topic: a context number (decimal, 0 to
// 4294967295, as WinHelp's data word carries it) in brackets, then the title.
// The lines after it, up to the next topic, are its text: lines next to each
// other make one paragraph, joined with one blank, and blank lines separate
// paragraphs. A '#' at the start of a line makes the line a comment. Blanks
// (spaces and tabs) around a line do not count, and a line may end in CR LF.
//
// A file is malformed, and shows nothing, when text stands before the first
// topic, a line beginning with '[' is no topic header, a title is empty, a
// context number is given twice, a topic has no text, or the file holds a
// zero byte or another control character: such a file is damage or a
// mistake, and guessing what it meant would show the user the wrong help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::help {

struct Topic {
    uint32_t context = 0;
    std::string title;
    std::vector<std::string> paragraphs;
    bool operator==(const Topic&) const = default;
};

struct Document {
    std::vector<Topic> topics;  // in the order of the file
};

struct ParseResult {
    std::optional<Document> document;  // nothing when the text is malformed
    std::string error;                 // "line N: why", for a malformed text
};

ParseResult parseHelp(std::string_view text);

// The topic with `context`, nullptr when the document has none.
const Topic* findTopic(const Document& document, uint32_t context);

}  // namespace platform::help
