/*
 * Lays out a page of wrapped text above a centred close button and paints the text with a scroll
 * bar when it doesn't fit. layoutHelpPage works in client coordinates starting at 0, 0;
 * drawHelpPage shifts them to where the client area lies and takes the scroll position as a line
 * index. The button's rectangle is only computed here, not painted.
 */
#include "platform/look/look_help_page.h"

#include <algorithm>

#include "platform/look/look_colors.h"
#include "platform/look/look_scroll_bar.h"

namespace platform::look {

namespace {

// In dialog units: a quarter of the base width across and an eighth of the base height down.
constexpr int marginUnits = 4;
constexpr Size buttonUnits{40, 14};

std::vector<std::string> wrapParagraphs(const std::vector<std::string>& paragraphs, int width,
                                        const MeasureText& measure) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        // A blank line separates paragraphs, with none before the first line.
        if (!lines.empty()) lines.emplace_back();
        for (TextLine& line : wrapText(paragraph, width, measure)) lines.push_back(std::move(line.text));
    }
    return lines;
}

}  // namespace

HelpPage layoutHelpPage(const HelpPageRequest& request, const std::vector<std::string>& paragraphs,
                        const MeasureText& measure) {
    // Adding half the divisor rounds to nearest. Base units of 6 by 13 give margins of 6 and 7 and
    // a button of 60 by 23.
    const int marginX = (marginUnits * request.baseUnits.width + 2) / 4;
    const int marginY = (marginUnits * request.baseUnits.height + 4) / 8;
    const Size button{(buttonUnits.width * request.baseUnits.width + 2) / 4,
                      (buttonUnits.height * request.baseUnits.height + 4) / 8};
    const Size client = request.client;

    HelpPage page;
    page.closeButton =
        Rect::fromSize({(client.width - button.width) / 2, client.height - marginY - button.height}, button);
    // In a client area too short for text and button, the text area shrinks to zero height instead
    // of turning inside out.
    const int textBottom = std::max(marginY, page.closeButton.top - marginY);
    page.text = Rect{marginX, marginY, std::max(marginX, client.width - marginX), textBottom};
    const int lineHeight = std::max(1, request.lineHeight);
    page.visibleLines = std::max(1, page.text.height() / lineHeight);
    page.lines = wrapParagraphs(paragraphs, page.text.width(), measure);

    // The text is first wrapped at full width, and only an overflow makes room for the bar and
    // wraps it again. The height stays the same, so visibleLines still holds, but the line count
    // may change and lastTop has to be worked out afterwards.
    if (static_cast<int>(page.lines.size()) > page.visibleLines) {
        // The bar runs along the right edge, from the top to the button row.
        page.scrollBar = Rect{client.width - request.scrollBarWidth, 0, client.width, textBottom};
        page.text.right = std::max(page.text.left, page.scrollBar.left - marginX);
        page.lines = wrapParagraphs(paragraphs, page.text.width(), measure);
    }
    // The last scroll position that still fills the page: 30 lines with 12 visible give 18. Text
    // that fits gives 0.
    page.lastTop = std::max(0, static_cast<int>(page.lines.size()) - page.visibleLines);
    return page;
}

void drawHelpPage(const Canvas& canvas, const Rect& client, const HelpPage& page, int top, const Font& font) {
    const Canvas inside = canvas.within(client);
    inside.fill(client, dialogBackground);
    const Rect text = page.text.offset(client.left, client.top);
    const Canvas onText = inside.within(text);
    // The layout counted visibleLines with request.lineHeight, so that has to equal this font's
    // height for the lines to fill the area as planned.
    const int lineHeight = font.height();
    // Whole lines only: a line cut in half at the bottom reads as a mistake.
    const int first = std::max(0, top);
    // A top beyond the last line leaves end at or below first, and no text is drawn.
    const int end = std::min(static_cast<int>(page.lines.size()), first + page.visibleLines);
    for (int index = first, y = text.top; index < end; ++index, y += lineHeight) {
        onText.text(font, Point{text.left, y}, page.lines[static_cast<size_t>(index)], windowText);
    }
    if (!page.scrollBar.empty()) {
        drawVerticalScrollBar(inside, page.scrollBar.offset(client.left, client.top), top, page.lastTop);
    }
}

}  // namespace platform::look
