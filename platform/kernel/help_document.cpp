/*
 * Parses help text into topics, each with a context number, a title and paragraphs. The parser
 * first looks through the whole text for control characters, then goes line by line and adds to
 * document_. Whether a topic has text is checked when it closes, at the next header or at the end.
 * The first error found ends the parse and yields a message with a line number instead of a
 * document.
 */
#include "platform/kernel/help_document.h"

#include "platform/kernel/profile_document.h"

namespace platform::help {

namespace {

// Tabs are blanks; every other byte below 0x20 (and DEL) is no text.
bool isControl(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
}

struct Header {
    uint32_t context = 0;
    std::string_view title;
};

// "[digits] title", or nothing when the line is no header.
std::optional<Header> parseHeader(std::string_view line) {
    const size_t close = line.find(']');
    // A close of 1 means "[]" with no digits. The caller has already made sure that the line
    // begins with '['.
    if (close == std::string_view::npos || close < 2) return std::nullopt;
    uint64_t context = 0;
    for (size_t i = 1; i < close; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        context = context * 10 + static_cast<uint64_t>(line[i] - '0');
        // Tested after each digit, so context cannot overflow its 64 bits however many digits
        // follow.
        if (context > 0xFFFFFFFFu) return std::nullopt;
    }
    return Header{static_cast<uint32_t>(context), profile::trimBlanks(line.substr(close + 1))};
}

class Parser {
  public:
    ParseResult run(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (isControl(static_cast<unsigned char>(text[i]))) {
                return fail(lineOf(text, i), "a control character is no text");
            }
        }
        size_t position = 0;
        int number = 0;
        while (position < text.size()) {
            size_t end = text.find('\n', position);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(position, end - position);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Steps over the newline; one at the very end of the text starts no further line.
            position = end + 1;
            ++number;
            if (std::string why = take(line); !why.empty()) return fail(number, why);
        }
        if (std::string why = closeTopic(); !why.empty()) return fail(number, why);
        // Moves the document out, so a Parser is good for one run.
        return ParseResult{std::move(document_), ""};
    }

  private:
    static int lineOf(std::string_view text, size_t index) {
        int line = 1;
        for (size_t i = 0; i < index; ++i) line += text[i] == '\n' ? 1 : 0;
        return line;
    }

    static ParseResult fail(int line, const std::string& why) {
        return ParseResult{std::nullopt, "line " + std::to_string(line) + ": " + why};
    }

    // One line; an error text when it makes the file malformed.
    std::string take(std::string_view raw) {
        // Tested before trimming, so only a '#' in the first column makes a comment.
        // paragraphOpen_ is left alone: text after the comment goes on with the same paragraph.
        if (!raw.empty() && raw.front() == '#') return "";
        const std::string_view line = profile::trimBlanks(raw);
        if (line.empty()) {
            paragraphOpen_ = false;
            return "";
        }
        if (line.front() == '[') {
            std::optional<Header> header = parseHeader(line);
            if (!header) return "a line beginning with '[' must be a topic header: [CONTEXT] Title";
            if (header->title.empty()) return "the topic has no title";
            if (findTopic(*document_, header->context) != nullptr) {
                return "topic " + std::to_string(header->context) + " is given twice";
            }
            // Must run before the push_back, while back() is still the topic that ends here.
            if (std::string why = closeTopic(); !why.empty()) return why;
            document_->topics.push_back(Topic{header->context, std::string(header->title), {}});
            return "";
        }
        if (document_->topics.empty()) return "text before the first topic";
        std::vector<std::string>& paragraphs = document_->topics.back().paragraphs;
        // Lines in a row are joined with one space: "Press F1" and "for help." become "Press F1
        // for help."
        if (paragraphOpen_) {
            paragraphs.back() += ' ';
            paragraphs.back() += line;
        } else {
            paragraphs.emplace_back(line);
            paragraphOpen_ = true;
        }
        return "";
    }

    // The topic before a new header (or the end) must have had text.
    std::string closeTopic() {
        paragraphOpen_ = false;
        if (!document_->topics.empty() && document_->topics.back().paragraphs.empty()) {
            return "topic " + std::to_string(document_->topics.back().context) + " has no text";
        }
        return "";
    }

    std::optional<Document> document_ = Document{};
    bool paragraphOpen_ = false;
};

}  // namespace

ParseResult parseHelp(std::string_view text) {
    return Parser().run(text);
}

// The result points into document.topics, so a change to that vector can invalidate it; nullptr
// means that no topic has this context.
const Topic* findTopic(const Document& document, uint32_t context) {
    for (const Topic& topic : document.topics) {
        if (topic.context == context) return &topic;
    }
    return nullptr;
}

}  // namespace platform::help
