#include "platform/look/look_frame.h"

#include <gtest/gtest.h>

#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

TEST(NonClientInsets, ForEachFrame) {
    struct Case {
        FrameStyle style;
        FrameMetrics insets;
    };
    const Case cases[] = {
        {{FrameKind::ModalFrame, CaptionBar::With}, {5, 24, 5, 5}},
        {{FrameKind::ModalFrame, CaptionBar::Without}, {5, 5, 5, 5}},
        {{FrameKind::SizingFrame, CaptionBar::With}, {5, 24, 5, 5}},
        {{FrameKind::Border, CaptionBar::Without}, {1, 1, 1, 1}},
        {{FrameKind::Border, CaptionBar::With}, {1, 20, 1, 1}},
        {{FrameKind::None, CaptionBar::Without}, {0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(nonClientInsets(test.style, 20), test.insets)
            << int(test.style.kind) << "/" << int(test.style.caption);
    }
    EXPECT_EQ(captionBarHeight(dialogFont(FontWeight::Bold)), 20);
}

std::string column(const MemorySurface& surface, int x, int top, int bottom) {
    std::string result;
    for (int y = top; y < bottom; ++y) result += colorCode(surface.pixel(x, y));
    return result;
}

std::string row(const MemorySurface& surface, int y, int left, int right) {
    std::string result;
    for (int x = left; x < right; ++x) result += colorCode(surface.pixel(x, y));
    return result;
}

TEST(ModalFrame, LinesBandCaptionBarAndSystemMenuBox) {
    struct Case {
        Activation activation;
        char band;
    };
    for (const Case& test : {Case{Activation::Active, 'n'}, Case{Activation::Inactive, '.'}}) {
        MemorySurface surface(Size{80, 40}, untouched);
        drawModalFrame(Canvas(surface), Rect{0, 0, 80, 40}, "", test.activation, dialogFont(FontWeight::Bold));
        const std::string band(3, test.band);
        // Down through the title: outline, band, the bar's lines around 18
        // rows of caption colour, then the client area untouched.
        EXPECT_EQ(column(surface, 50, 0, 26), "#" + band + "#" + std::string(18, test.band) + "#  ");
        // Across the left edge below the bar, and up from the bottom.
        EXPECT_EQ(row(surface, 30, 0, 7), "#" + band + "#  ");
        EXPECT_EQ(column(surface, 50, 33, 40), "  #" + band + "#");
        // The system-menu box is grey, 18 square, and a black line parts it
        // from the caption.
        EXPECT_EQ(row(surface, 5, 3, 26),
                  std::string(1, test.band) + "#" + std::string(18, 'o') + "#" + std::string(2, test.band));
        EXPECT_EQ(surface.pixel(5, 22), buttonFace);
        EXPECT_EQ(column(surface, 23, 4, 24), std::string(20, '#'));
    }
}

TEST(SizingFrame, GreyBandWithCornerNotchesWhetherActiveOrNot) {
    for (Activation activation : {Activation::Active, Activation::Inactive}) {
        MemorySurface surface(Size{80, 60}, untouched);
        drawWindowFrame(Canvas(surface), Rect{0, 0, 80, 60}, {FrameKind::SizingFrame, CaptionBar::With}, "",
                        activation, dialogFont(FontWeight::Bold));
        // Across the left edge: outline, the grey band, inner line; the
        // notches lie a caption bar's height (and the frame) from the corners.
        EXPECT_EQ(row(surface, 30, 0, 7), "#ooo#  ");
        EXPECT_EQ(row(surface, 24, 0, 7), "#####  ");
        EXPECT_EQ(row(surface, 35, 0, 7), "#####  ");
        EXPECT_EQ(column(surface, 30, 55, 60), "#ooo#");
        EXPECT_EQ(column(surface, 55, 55, 60), "#####");
        // The caption bar sits inside the rings, in the caption's colours.
        EXPECT_EQ(surface.pixel(50, 10), activation == Activation::Active ? activeCaption : inactiveCaption);
    }
}

TEST(CaptionBar, CentresTheCaptionInTheTitle) {
    const Font& bold = dialogFont(FontWeight::Bold);
    MemorySurface surface(Size{200, 20}, untouched);
    drawCaptionBar(Canvas(surface), Rect{0, 0, 200, 20}, "Sinkwell", Activation::Active, bold);
    const Rect title{20, 1, 199, 19};
    const Rect text = boundsOf(surface, title, white);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(std::abs((text.left - title.left) - (title.right - text.right)), 2);
    EXPECT_LE(std::abs((text.top - title.top) - (title.bottom - text.bottom)), 2);
    // The box's white bar is part of the box, not the caption.
    EXPECT_FALSE(boundsOf(surface, Rect{1, 1, 19, 19}, white).empty());
}

}  // namespace
}  // namespace platform::look
