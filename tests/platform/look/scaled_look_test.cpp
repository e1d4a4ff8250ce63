// The look on a fine screen: from 144 dpi every line, bevel, dot and icon
// pixel of the painters grows to a square of the look's unit, so that a
// piece drawn at unit 2 over twice the area is the unit-1 picture doubled.
#include <gtest/gtest.h>

#include <functional>

#include "platform/look/icons_art.h"
#include "platform/look/look_button.h"
#include "platform/look/look_check_box.h"
#include "platform/look/look_frame.h"
#include "platform/look/look_scroll_bar.h"
#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

using Picture = std::vector<std::string>;

// Each character becomes a 2x2 block: it is written twice along the row, and the widened row is
// pushed twice, so {"#."} becomes {"##..", "##.."}.
Picture doubled(const Picture& rows) {
    Picture out;
    for (const std::string& row : rows) {
        std::string wide;
        for (char c : row) wide += std::string(2, c);
        out.push_back(wide);
        out.push_back(wide);
    }
    return out;
}

// Paints with `draw` at unit 1 on `size` and at unit 2 on twice the size.
std::pair<Picture, Picture> atBothUnits(Size size, const std::function<void(const Canvas&, const Rect&)>& draw) {
    MemorySurface small(size, untouched);
    draw(Canvas(small), Rect::fromSize({}, size));
    const Size twice{size.width * 2, size.height * 2};
    MemorySurface large(twice, untouched);
    draw(Canvas(large).scaled(2), Rect::fromSize({}, twice));
    return {picture(small), picture(large)};
}

TEST(LookUnit, GrowsByWholeFactorsFrom144Dpi) {
    struct Case {
        int dpi;
        int fontHeight;
        int unit;
    };
    // 143 and 144 dpi share the font height 19, so there it is the dpi alone that moves the unit
    // from 1 to 2. 120 dpi still rounds down to 1, and 288 gives 3.
    const Case cases[] = {{96, 13, 1}, {120, 16, 1}, {143, 19, 1}, {144, 19, 2}, {192, 26, 2}, {288, 39, 3}, {384, 52, 4}};
    for (const Case& test : cases) EXPECT_EQ(lookUnit(test.dpi, test.fontHeight), test.unit) << test.dpi << " dpi";
}

TEST(ScaledLook, PiecesWithoutTextAreTheClassicPicturesDoubled) {
    const ButtonState defaultButton{ButtonKind::Default, Press::Released, Focus::Unfocused, Enablement::Enabled};
    const ButtonState pressed{ButtonKind::Normal, Press::Pressed, Focus::Unfocused, Enablement::Enabled};
    struct Case {
        const char* name;
        Size size;
        std::function<void(const Canvas&, const Rect&)> draw;
    };
    // The captions are empty because both units are handed the same font, whose glyphs would not
    // be a doubled picture. The icon painter takes no Canvas, so its case passes surface, clip and
    // unit on by hand.
    const Case cases[] = {
        {"raised button", {8, 7}, [](const Canvas& c, const Rect& r) { drawPushButton(c, r, "", dialogFont(), {}); }},
        {"default button", {9, 8},
         [&](const Canvas& c, const Rect& r) { drawPushButton(c, r, "", dialogFont(), defaultButton); }},
        {"pressed button", {8, 7}, [&](const Canvas& c, const Rect& r) { drawPushButton(c, r, "", dialogFont(), pressed); }},
        {"modal frame", {16, 14},
         [](const Canvas& c, const Rect& r) {
             drawWindowFrame(c, r, {FrameKind::ModalFrame, CaptionBar::Without}, "", Activation::Active,
                             dialogFont(FontWeight::Bold));
         }},
        {"border", {6, 5},
         [](const Canvas& c, const Rect& r) {
             drawWindowFrame(c, r, {FrameKind::Border, CaptionBar::Without}, "", Activation::Active,
                             dialogFont(FontWeight::Bold));
         }},
        {"focus rectangle", {9, 6}, [](const Canvas& c, const Rect& r) { c.dottedFrame(r, black); }},
        {"stop icon", {32, 32},
         [](const Canvas& c, const Rect&) { drawIcon(c.surface(), {0, 0}, stopIcon(), c.clip(), c.unit()); }},
    };
    for (const Case& test : cases) {
        const auto [classic, fine] = atBothUnits(test.size, test.draw);
        EXPECT_EQ(fine, doubled(classic)) << test.name;
    }
}

TEST(ScaledLook, FrameInsetsAndTheCaptionBarGrowWithTheUnit) {
    const Font& bold = dialogFont(FontWeight::Bold);
    // The font is the same in both calls, so the difference of 7 comes from the unit alone; the
    // height as a whole does not double.
    EXPECT_EQ(captionBarHeight(bold, 2), captionBarHeight(bold, 1) + 7);
    const int caption = captionBarHeight(bold, 2);
    // The caption height passed in was already measured at unit 2 and is added once, to the second
    // inset, without being scaled again.
    EXPECT_EQ(nonClientInsets({FrameKind::ModalFrame, CaptionBar::With}, caption, 2),
              (FrameMetrics{10, 8 + caption, 10, 10}));
    // Without a caption bar the height passed in must not count, which leaves a border of one
    // unit, 2 pixels, on each side.
    EXPECT_EQ(nonClientInsets({FrameKind::Border, CaptionBar::Without}, caption, 2), (FrameMetrics{2, 2, 2, 2}));
}

TEST(ScaledLook, CheckBoxAndScrollBarLinesAreAUnitThick) {
    // The square's outline and the cross in it.
    MemorySurface box(Size{40, 26}, untouched);
    drawCheckBox(Canvas(box).scaled(2), Rect{0, 0, 40, 26}, "", dialogFont(), CheckState::Checked, Focus::Unfocused,
                 Enablement::Enabled);
    const int side = checkBoxSide(dialogFont());
    // The square is centred in the 26 rows with integer division: a side of 13 would put its top
    // at row 6.
    const int top = (26 - side) / 2;
    EXPECT_EQ(picture(box, Rect{0, top, 4, top + 1}), Picture{"####"});
    // Rows top and top + 1 are the outline, so top + 2 is the first row inside it.
    EXPECT_EQ(picture(box, Rect{0, top + 2, 5, top + 3}), Picture{"####."}) << "outline of two, the cross's first dot of two";
    // An arrow box: a black line of two, then two of highlight.
    MemorySurface bar(Size{34, 120}, untouched);
    drawVerticalScrollBar(Canvas(bar).scaled(2), Rect{0, 0, 34, 120}, 0, 10);
    // Row 10 lies below the box's top line and bevel, so the first six columns show its left edge
    // alone: line, highlight, face.
    EXPECT_EQ(picture(bar, Rect{0, 10, 6, 11}), Picture{"##..oo"});
}

}  // namespace
}  // namespace platform::look
