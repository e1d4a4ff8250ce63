// The client area of the help window: the topic's text wrapped to the
// window inside a margin, a vertical scroll bar when it does not fit, and a
// row at the bottom for the Close button.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/text_layout.h"
#include "platform/look/look_canvas.h"

namespace platform::look {

struct HelpPageRequest {
    Size client;
    Size baseUnits;      // the dialog font's, for the margin and the button
    int lineHeight = 0;  // the font's height
    int scrollBarWidth = 0;
};

struct HelpPage {
    Rect text;         // where the lines go
    Rect scrollBar;    // empty when everything fits
    Rect closeButton;  // centred in the bottom row
    // The wrapped lines, an empty one between paragraphs.
    std::vector<std::string> lines;
    int visibleLines = 0;  // whole lines the text area holds, at least 1
    int lastTop = 0;       // the highest first line that still fills the view
};

// A margin of 4 dialog units all round and between the parts; the button is
// 40 by 14 units. The text is wrapped a second time, narrower, when it
// needs the scroll bar.
HelpPage layoutHelpPage(const HelpPageRequest& request, const std::vector<std::string>& paragraphs,
                        const MeasureText& measure);

// The background, the lines from `top` on and the scroll bar; the button is
// a control of its own and draws itself.
void drawHelpPage(const Canvas& canvas, const Rect& client, const HelpPage& page, int top, const Font& font);

}  // namespace platform::look
