// Where the parts of a message box go: an icon at the top left, the text to
// its right wrapped to a width the screen allows, the OK button centred at
// the bottom.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gdi/text_layout.h"
#include "platform/look/look_frame.h"

namespace platform::look {

struct TextMetrics {
    MeasureText measure;
    int lineHeight = 0;
};

// Measuring with a font: its text widths, its height a line.
TextMetrics textMetrics(const Font& font);

enum class MessageIcon { None, Shown };

struct MessageBoxRequest {
    std::string_view text;
    std::string_view caption;
    int screenWidth = 640;
    FrameMetrics frame;  // of the box's window, from nonClientInsets
    MessageIcon icon = MessageIcon::Shown;
    TextMetrics body;        // the dialog font
    Size baseUnits{6, 13};   // the dialog font's average character width and height
    TextMetrics title;       // the caption font
    int captionHeight = 20;  // captionBarHeight of the caption font
    int unit = 1;            // the look's pixel (lookUnit): the icon grows by it
};

// In client coordinates. With base units of 6 x 13 the margins are 12
// pixels left and right, 13 above, 10 below; 12 between the icon and the
// text, 13 between them and the button; the button is 40 x 14 dialog units,
// 60 x 23 pixels.
struct MessageBoxLayout {
    Size client;
    Rect icon;  // 32 x 32, empty without one
    Rect text;  // the lines, one lineHeight each from its top
    std::vector<TextLine> lines;
    Rect button;
};

// The client area is as wide as the longest line of the text needs, but the
// whole window no wider than 5/8 of the screen, the text wrapping inside
// that; wide enough for the button and, as far as that limit allows, for the
// caption. A text lower than the icon is centred beside it.
MessageBoxLayout layoutMessageBox(const MessageBoxRequest& request);

// Dialog units to pixels: a base unit is 4 horizontal or 8 vertical units,
// rounded to the nearest pixel.
int horizontalDialogUnits(int units, Size baseUnits);
int verticalDialogUnits(int units, Size baseUnits);

}  // namespace platform::look
