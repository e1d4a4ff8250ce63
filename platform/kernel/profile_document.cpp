#include "platform/kernel/profile_document.h"

#include <algorithm>
#include <cstdint>

#include "platform/kernel/case_mapping.h"

namespace platform::profile {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where a section lies in a text: its header line, the first line of the
// wanted key in it, and the last key line of the section.
struct SectionPlace {
    Line header;
    std::optional<Line> key;
    std::optional<Line> lastKey;
    size_t end = 0;  // start of the next section's header, or the end of the text
};

std::optional<SectionPlace> findSection(std::string_view text, std::string_view section, std::string_view key) {
    LineReader reader(text);
    Line line;
    std::optional<SectionPlace> place;
    while (reader.next(line)) {
        if (line.kind == LineKind::Section) {
            if (place) {
                place->end = line.begin;
                return place;
            }
            if (namesEqual(line.name, section)) {
                place.emplace();
                place->header = line;
            }
        } else if (place && line.kind == LineKind::Key) {
            place->lastKey = line;
            if (!place->key && namesEqual(line.name, key)) place->key = line;
        }
    }
    if (place) place->end = text.size();
    return place;
}

bool endsWithLineBreak(std::string_view text) {
    return !text.empty() && text.back() == '\n';
}

// What ends the text's last line so that more lines can follow: nothing when
// it has its line ending, the LF of a CR at the very end, else a whole ending.
std::string_view endingToComplete(std::string_view text, std::string_view ending) {
    if (text.empty() || endsWithLineBreak(text)) return "";
    return text.back() == '\r' ? "\n" : ending;
}

// Whether the last line of the text holds nothing but blanks.
bool lastLineIsBlank(std::string_view text) {
    LineReader reader(text);
    Line line;
    bool blank = false;
    while (reader.next(line)) blank = line.kind == LineKind::Blank;
    return blank;
}

}  // namespace

bool LineReader::next(Line& line) {
    if (position_ >= text_.size()) return false;
    line = Line{};
    line.begin = position_;
    size_t lineBreak = text_.find('\n', position_);
    if (lineBreak == std::string_view::npos) {
        // A CR at the very end is the start of a line ending cut short: it is
        // no part of the value, and a write completes it with its LF.
        line.end = text_.size();
        line.contentEnd = (line.end > position_ && text_.back() == '\r') ? line.end - 1 : line.end;
    } else {
        line.terminated = true;
        line.end = lineBreak + 1;
        line.contentEnd = (lineBreak > position_ && text_[lineBreak - 1] == '\r') ? lineBreak - 1 : lineBreak;
    }
    position_ = line.end;

    // Editors that save UTF-8 may put a byte-order mark before the first
    // line; it is no part of the line, which would otherwise not be read as
    // the section header it is. It stays in the file on a write.
    size_t contentBegin = line.begin;
    if (line.begin == 0 && text_.substr(0, byteOrderMark.size()) == byteOrderMark) {
        contentBegin = std::min(byteOrderMark.size(), line.contentEnd);
    }
    std::string_view content = text_.substr(contentBegin, line.contentEnd - contentBegin);
    std::string_view trimmed = trimBlanks(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (trimmed.front() == '[') {
        line.kind = LineKind::Section;
        std::string_view inside = trimmed.substr(1);
        line.name = trimBlanks(inside.substr(0, inside.find(']')));
    } else if (size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = trimBlanks(content.substr(0, equals));
        size_t begin = equals + 1;
        size_t end = content.size();
        while (begin < end && isBlank(content[begin])) ++begin;
        while (end > begin && isBlank(content[end - 1])) --end;
        line.valueBegin = contentBegin + begin;
        line.valueEnd = contentBegin + end;
    } else {
        line.kind = LineKind::Other;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool namesEqual(std::string_view first, std::string_view second) {
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (upperCase1252(static_cast<uint8_t>(first[i])) != upperCase1252(static_cast<uint8_t>(second[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> findValue(std::string_view text, std::string_view section, std::string_view key) {
    std::optional<SectionPlace> place = findSection(text, trimBlanks(section), trimBlanks(key));
    if (!place || !place->key) return std::nullopt;
    return text.substr(place->key->valueBegin, place->key->valueEnd - place->key->valueBegin);
}

unsigned parseProfileInteger(std::string_view text) {
    bool negative = false;
    size_t position = 0;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    const uint32_t limit = negative ? 0x8000 : 0xFFFF;
    uint32_t value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[position] - '0'), limit);
    }
    if (negative) value = (0x10000 - value) & 0xFFFF;
    return static_cast<unsigned>(value);
}

std::string_view lineEndingOf(std::string_view text) {
    size_t lineBreak = text.find('\n');
    if (lineBreak == std::string_view::npos) return "\r\n";
    return (lineBreak > 0 && text[lineBreak - 1] == '\r') ? "\r\n" : "\n";
}

bool isWritableSection(std::string_view section) {
    return section.find_first_of("]\r\n") == std::string_view::npos;
}

bool isWritableKey(std::string_view key) {
    std::string_view trimmed = trimBlanks(key);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
    return key.find_first_of("=\r\n") == std::string_view::npos;
}

bool isWritableValue(std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos;
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::optional<std::string_view> value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    std::string result(text);
    std::optional<SectionPlace> place = findSection(text, section, key);

    if (!value) {
        if (place && place->key) result.erase(place->key->begin, place->key->end - place->key->begin);
        return result;
    }

    std::string_view ending = lineEndingOf(text);
    std::string keyLine = std::string(key) + "=" + std::string(*value) + std::string(ending);

    if (place && place->key) {
        result.replace(place->key->valueBegin, place->key->valueEnd - place->key->valueBegin, *value);
    } else if (place) {
        // After the section's last key, so that blank lines and comments that
        // lead into the next section stay with it.
        const Line& anchor = place->lastKey ? *place->lastKey : place->header;
        std::string insertion = anchor.terminated ? keyLine : std::string(endingToComplete(text, ending)) + keyLine;
        result.insert(anchor.end, insertion);
    } else {
        std::string appended(endingToComplete(text, ending));
        // A blank line keeps the new section apart from what goes before it.
        if (!text.empty() && !lastLineIsBlank(text)) appended += ending;
        appended += "[" + std::string(section) + "]" + std::string(ending) + keyLine;
        result += appended;
    }
    return result;
}

std::string withoutSection(std::string_view text, std::string_view section) {
    std::string result(text);
    std::optional<SectionPlace> place = findSection(text, trimBlanks(section), std::string_view());
    if (place) result.erase(place->header.begin, place->end - place->header.begin);
    return result;
}

}  // namespace platform::profile
