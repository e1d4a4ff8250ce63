#include "platform/gdi/text_layout.h"

#include <algorithm>

#include "platform/kernel/case_mapping.h"

namespace platform {

namespace {

constexpr char blank = ' ';

// Wraps one paragraph (text without line feeds) starting at `offset` of the
// whole text.
void wrapParagraph(std::string_view paragraph, size_t offset, int width, const MeasureText& measure,
                   std::vector<TextLine>& lines) {
    const size_t length = paragraph.size();
    if (length == 0) {
        lines.push_back(TextLine{offset, {}});
        return;
    }
    size_t start = 0;
    while (start < length) {
        // The longest run of whole words (with the blanks between them) that fits.
        size_t end = start;
        size_t scan = start;
        while (scan < length) {
            size_t wordEnd = scan;
            while (wordEnd < length && paragraph[wordEnd] == blank) ++wordEnd;
            while (wordEnd < length && paragraph[wordEnd] != blank) ++wordEnd;
            if (measure(paragraph.substr(start, wordEnd - start)) > width) break;
            end = wordEnd;
            scan = wordEnd;
        }
        if (scan >= length) {
            lines.push_back(TextLine{offset + start, std::string(paragraph.substr(start))});
            return;
        }
        if (end == start) {
            // Not even the first word fits: as many of its characters as do.
            end = start + 1;
            while (end < length && paragraph[end] != blank &&
                   measure(paragraph.substr(start, end + 1 - start)) <= width) {
                ++end;
            }
        }
        lines.push_back(TextLine{offset + start, std::string(paragraph.substr(start, end - start))});
        start = end;
        // The blanks at a break belong to neither line.
        while (start < length && paragraph[start] == blank) ++start;
    }
}

}  // namespace

std::vector<TextLine> wrapText(std::string_view text, int width, const MeasureText& measure) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        const size_t feed = text.find('\n', start);
        size_t end = feed == std::string_view::npos ? text.size() : feed;
        const size_t next = end + 1;
        if (end > start && text[end - 1] == '\r' && feed != std::string_view::npos) --end;
        wrapParagraph(text.substr(start, end - start), start, width, measure, lines);
        if (feed == std::string_view::npos) break;
        start = next;
    }
    return lines;
}

MnemonicLabel parseMnemonic(std::string_view label) {
    MnemonicLabel result;
    result.text.reserve(label.size());
    for (size_t at = 0; at < label.size(); ++at) {
        if (label[at] != '&') {
            result.text += label[at];
            continue;
        }
        if (++at == label.size()) break;
        if (label[at] != '&' && result.index < 0) {
            result.index = static_cast<int>(result.text.size());
            result.key = static_cast<char>(upperCase1252(static_cast<uint8_t>(label[at])));
        }
        result.text += label[at];
    }
    return result;
}

std::string passwordText(std::string_view text) {
    return std::string(text.size(), '*');
}

size_t firstVisibleCharacter(std::string_view text, size_t caret, size_t previousFirst, int width,
                             const MeasureText& measure) {
    caret = std::min(caret, text.size());
    size_t first = std::min(previousFirst, caret);
    // The caret takes the column after the characters before it, so they may
    // fill no more than width - 1 columns.
    while (first < caret && measure(text.substr(first, caret - first)) >= width) ++first;
    while (first > 0 && measure(text.substr(first - 1)) < width) --first;
    return first;
}

}  // namespace platform
