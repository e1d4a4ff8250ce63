// Renders every piece of the look on one sheet, at twice the size so that
// single pixels can be told apart, and compares it pixel for pixel with the
// picture docs/ keeps. A change of the look that is meant shows as a failure
// here, with the new sheet written beside the test; look at it, then run the
// test with SINKWELL_LOOK_SHEET=<the repository>/docs/look-sheet.png to
// rewrite the kept picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/png_file.h"
#include "platform/look/icons_art.h"
#include "platform/look/look_button.h"
#include "platform/look/look_check_box.h"
#include "platform/look/look_edit.h"
#include "platform/look/look_frame.h"
#include "platform/look/look_message_box.h"
#include "platform/look/look_static.h"
#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

// Fills the lower part of the sheet, so that the outer edges of the dialogs stand out from what is
// behind them.
constexpr Color desktop = 0x008080;

// Repeats each pixel factor times in both directions, without blending, so that the comparison
// stays exact.
Image magnified(const Image& image, int factor) {
    Image result{Size{image.size.width * factor, image.size.height * factor}, {}};
    // The pixels start out empty and are written by index below, so they need their full size
    // first. The cast makes the product a size_t before it can overflow an int.
    result.pixels.resize(static_cast<size_t>(result.size.width) * result.size.height);
    for (int y = 0; y < result.size.height; ++y) {
        for (int x = 0; x < result.size.width; ++x) {
            // Integer division finds the source: at factor 2, pixel (5, 3) comes from (2, 1).
            result.pixels[static_cast<size_t>(y) * result.size.width + x] = image.at(x / factor, y / factor);
        }
    }
    return result;
}

void drawButtons(const Canvas& canvas, const Font& font, Point at) {
    struct Sample {
        const char* label;
        ButtonState state;
    };
    // The states are picked to show combinations side by side, such as a default button with focus
    // both released and pressed, and a disabled one that is asked to show focus.
    const Sample samples[] = {
        {"Cancel", {}},
        {"OK", {ButtonKind::Default, Press::Released, Focus::Focused, Enablement::Enabled}},
        {"OK", {ButtonKind::Default, Press::Pressed, Focus::Focused, Enablement::Enabled}},
        {"&Help", {ButtonKind::Normal, Press::Released, Focus::Focused, Enablement::Enabled}},
        {"Cancel", {ButtonKind::Normal, Press::Pressed, Focus::Focused, Enablement::Enabled}},
        {"&Retry", {ButtonKind::Normal, Press::Released, Focus::Focused, Enablement::Disabled}},
        {"OK", {ButtonKind::Default, Press::Released, Focus::Unfocused, Enablement::Enabled}},
    };
    for (const Sample& sample : samples) {
        drawPushButton(canvas, Rect::fromSize(at, Size{60, 23}), sample.label, font, sample.state);
        // The point is a copy, so moving it doesn't affect the caller. Buttons 60 wide stand 8
        // apart; with seven from x = 8 the last ends at 476, inside the sheet's 520.
        at.x += 68;
    }
}

void drawChecks(const Canvas& canvas, const Font& font, Point at) {
    drawGroupBox(canvas, Rect::fromSize(at, Size{250, 62}), "&Options", font, Enablement::Enabled);
    // Room for the group's line and label. Two rows 20 apart end at 16 + 20 + 19 = 55 of its 62,
    // and the second column ends at 8 + 120 + 110 = 238 of its 250.
    const Point inner{at.x + 8, at.y + 16};
    drawCheckBox(canvas, Rect::fromSize(inner, Size{110, 19}), "&Mute sound", font, CheckState::Unchecked,
                 Focus::Unfocused, Enablement::Enabled);
    drawCheckBox(canvas, Rect::fromSize(Point{inner.x, inner.y + 20}, Size{110, 19}), "&Password", font,
                 CheckState::Checked, Focus::Focused, Enablement::Enabled);
    // Disabled but asked to show focus, so that the sheet records how the two go together.
    drawCheckBox(canvas, Rect::fromSize(Point{inner.x + 120, inner.y}, Size{110, 19}), "Unchecked off", font,
                 CheckState::Unchecked, Focus::Focused, Enablement::Disabled);
    drawCheckBox(canvas, Rect::fromSize(Point{inner.x + 120, inner.y + 20}, Size{110, 19}), "Checked off", font,
                 CheckState::Checked, Focus::Unfocused, Enablement::Disabled);
}

void drawEdits(const Canvas& canvas, const Font& font, Point at) {
    const Size size{120, 20};
    // Gives the rectangle and a basic view for one cell of a grid, and the caller then sets caret,
    // selection or enablement. Cells leave 8 pixels between columns and 6 between rows; the fourth
    // column ends at 8 + 3 * 128 + 120 = 512.
    const auto place = [&](int column, int row, std::string_view text, EditKind kind) {
        EditView view;
        view.text = text;
        view.kind = kind;
        return std::pair{Rect::fromSize(Point{at.x + column * 128, at.y + row * 26}, size), view};
    };
    auto [hello, helloView] = place(0, 0, "Hello, world", EditKind::Plain);
    helloView.caret = 5;
    drawEdit(canvas, hello, helloView, font);
    auto [secret, secretView] = place(1, 0, "secret", EditKind::Password);
    secretView.caret = 6;
    drawEdit(canvas, secret, secretView, font);
    auto [scrolled, scrolledView] = place(2, 0, "A text far too long for the edit it is typed into", EditKind::Plain);
    scrolledView.caret = scrolledView.text.size();
    // Worked out from the caret at the end, the width of the text area and the plain measure,
    // rather than written as a number that another font would make wrong.
    scrolledView.firstVisible = firstVisibleCharacter(
        scrolledView.text, *scrolledView.caret, 0, editTextArea(scrolled).width(), editMeasure(font, EditKind::Plain));
    drawEdit(canvas, scrolled, scrolledView, font);
    auto [disabled, disabledView] = place(3, 0, "Disabled", EditKind::Plain);
    disabledView.enablement = Enablement::Disabled;
    drawEdit(canvas, disabled, disabledView, font);
    auto [selected, selectedView] = place(0, 1, "Hello, world", EditKind::Plain);
    // Selects "world": it starts at character 7 and the end, 12, is exclusive.
    selectedView.selection = {7, 12};
    drawEdit(canvas, selected, selectedView, font);
    auto [stars, starsView] = place(1, 1, "secret", EditKind::Password);
    // All six stars are selected and there is no caret, so the whole text sits on the highlight.
    starsView.selection = {0, 6};
    drawEdit(canvas, stars, starsView, font);
}

void drawStatics(const Canvas& canvas, const Font& font, Point at) {
    // Far longer than 180 pixels, so it shows wrapping as well as the empty line left by the two
    // newlines.
    drawStaticText(canvas, Rect::fromSize(at, Size{180, 80}),
                   "The password is not correct.  Type it again, and mind the Caps Lock key.\n\n"
                   "Press OK to go on.",
                   font, Enablement::Enabled);
    drawStaticText(canvas, Rect::fromSize(Point{at.x + 196, at.y}, Size{110, 13}), "&Old Password:", font,
                   Enablement::Enabled);
    drawStaticText(canvas, Rect::fromSize(Point{at.x + 196, at.y + 20}, Size{110, 13}), "Grey && disabled", font,
                   Enablement::Disabled);
    // Bytes above 0x7F, to put glyphs beyond ASCII on the sheet. A hexadecimal digit right after
    // an escape would become part of it, so keep a space or another escape between them.
    drawStaticText(canvas, Rect::fromSize(Point{at.x + 196, at.y + 40}, Size{150, 13}),
                   "\x80 \x84\x85\x93\x94 \xC4\xD6\xDC\xE9\xDF \x99 \x81", font, Enablement::Enabled);
    drawBlackRectangle(canvas, Rect::fromSize(Point{at.x + 196, at.y + 62}, Size{150, 4}));
}

void drawCaptions(const Canvas& canvas, const Font& bold, Point at) {
    // The height comes from the bold font the captions are drawn in, so the bars follow a change
    // of that font.
    const int height = captionBarHeight(bold);
    drawCaptionBar(canvas, Rect::fromSize(at, Size{220, height}), "Sinkwell", ActiveState::Active, bold);
    drawCaptionBar(canvas, Rect::fromSize(Point{at.x + 230, at.y}, Size{220, height}), "Sinkwell", ActiveState::Inactive,
                   bold);
}

void drawIcons(Surface& surface, const Canvas& canvas, Point at) {
    // Icons are painted straight on the surface and not through the canvas, so the canvas's clip
    // has to be handed over.
    drawIcon(surface, at, stopIcon(), canvas.clip());
    drawIcon(surface, Point{at.x + 40, at.y}, exclamationIcon(), canvas.clip());
}

// The password prompt the saver shows, inside an active modal frame.
void drawPasswordDialog(const Canvas& canvas, const Font& font, const Font& bold, Point at, ActiveState active) {
    const FrameMetrics frame = nonClientInsets({FrameKind::ModalFrame, CaptionBar::With}, captionBarHeight(bold));
    // The size is that of the client area, and the frame is added around it: for a caption bar of
    // 20 the insets are 5, 24, 5 and 5, which makes the window 238 by 111.
    const Rect window = Rect::fromSize(at, frame.window(Size{228, 82}));
    const Rect client = frame.client(window);
    // The modal frame leaves the client area untouched, so without this fill the desktop colour
    // would show through behind the controls.
    canvas.fill(client, dialogBackground);
    drawModalFrame(canvas, window, "Sinkwell", active, bold);
    drawStaticText(canvas, Rect::fromSize(Point{client.left + 12, client.top + 12}, Size{100, 13}),
                   "&Old Password:", font, Enablement::Enabled);
    EditView password;
    password.text = "hunter";
    password.kind = EditKind::Password;
    // The inactive dialog shows its password without a caret.
    if (active == ActiveState::Active) password.caret = 6;
    drawEdit(canvas, Rect::fromSize(Point{client.left + 100, client.top + 9}, Size{116, 20}), password, font);
    // Both buttons keep the same margin: 40 on the left, and 228 - (128 + 60) = 40 on the right.
    drawPushButton(canvas, Rect::fromSize(Point{client.left + 40, client.top + 46}, Size{60, 23}), "OK", font,
                   {ButtonKind::Default, Press::Released, Focus::Unfocused, Enablement::Enabled});
    drawPushButton(canvas, Rect::fromSize(Point{client.left + 128, client.top + 46}, Size{60, 23}), "Cancel", font, {});
}

// Takes the real fonts' measurements through the message box layout and then draws the result
// piece by piece. The layout counts from the client area's corner, so each piece is moved by
// client.left and client.top before it is drawn.
void drawMessageBox(Surface& surface, const Canvas& canvas, const Font& font, const Font& bold, Point at) {
    const FrameMetrics frame = nonClientInsets({FrameKind::ModalFrame, CaptionBar::With}, captionBarHeight(bold));
    MessageBoxRequest request;
    request.text =
        "Sinkwell cannot start the saver: the settings file is damaged.\n\n"
        "The saver goes on with its defaults.";
    request.caption = "Sinkwell";
    request.screenWidth = 640;
    request.frame = frame;
    // The body and the caption are measured with the same fonts that draw them below; otherwise
    // the wrapped lines might not fit the box.
    request.body = textMetrics(font);
    request.baseUnits = Size{font.averageCharWidth(), font.height()};
    request.title = textMetrics(bold);
    request.captionHeight = captionBarHeight(bold);
    const MessageBoxLayout layout = layoutMessageBox(request);
    const Rect window = Rect::fromSize(at, frame.window(layout.client));
    const Rect client = frame.client(window);
    canvas.fill(client, dialogBackground);
    drawModalFrame(canvas, window, request.caption, ActiveState::Active, bold);
    drawIcon(surface, Point{client.left + layout.icon.left, client.top + layout.icon.top}, stopIcon(), canvas.clip());
    int top = client.top + layout.text.top;
    for (const TextLine& line : layout.lines) {
        // The layout has already broken the text, so each line gets a rectangle one font height
        // tall. Literal keeps an ampersand in a message from being read as the mark of a shortcut
        // letter.
        drawStaticText(
            canvas,
            Rect::fromSize(Point{client.left + layout.text.left, top}, Size{layout.text.width(), font.height()}),
            line.text, font, Enablement::Enabled, Prefix::Literal);
        top += font.height();
    }
    drawPushButton(canvas, layout.button.offset(client.left, client.top), "OK", font,
                   {ButtonKind::Default, Press::Released, Focus::Focused, Enablement::Enabled});
}

TEST(LookSheet, RendersEveryPiece) {
    const Font& font = dialogFont();
    const Font& bold = dialogFont(FontWeight::Bold);
    MemorySurface sheet(Size{520, 566}, dialogBackground);
    const Canvas canvas(sheet);
    drawButtons(canvas, font, {8, 8});
    drawChecks(canvas, font, {8, 44});
    drawIcons(sheet, canvas, {280, 56});
    drawEdits(canvas, font, {8, 118});
    drawStatics(canvas, font, {8, 178});
    drawCaptions(canvas, bold, {8, 268});

    // Has to come before the dialogs, or it would paint over them. The pieces above row 298 keep
    // the dialog background the sheet started with.
    canvas.fill(Rect{0, 298, 520, 566}, desktop);
    drawPasswordDialog(canvas, font, bold, {8, 306}, ActiveState::Active);
    drawPasswordDialog(canvas, font, bold, {260, 306}, ActiveState::Inactive);
    drawMessageBox(sheet, canvas, font, bold, {8, 426});

    const Image rendered = magnified(sheet.read(Rect::fromSize({}, sheet.size())), 2);
    std::string error;
    // Written before the kept picture is read, so when the path is that of the kept picture the
    // comparison below already sees the new one.
    if (const char* path = std::getenv("SINKWELL_LOOK_SHEET")) {
        ASSERT_TRUE(writePng(path, rendered, error)) << error;
    }
    const std::optional<Image> kept = readPng(SINKWELL_SOURCE_DIR "/docs/look-sheet.png", error);
    ASSERT_TRUE(kept.has_value()) << error;
    // Fatal on purpose: the loop reads both pictures at the same places and would run outside a
    // smaller one.
    ASSERT_EQ(kept->size.width, rendered.size.width);
    ASSERT_EQ(kept->size.height, rendered.size.height);
    size_t differing = 0;
    // Grows to enclose the differing pixels, in coordinates of the sheet before magnifying: a
    // difference at (101, 41) adds the single pixel (50, 20).
    Rect where;
    for (int y = 0; y < rendered.size.height; ++y) {
        for (int x = 0; x < rendered.size.width; ++x) {
            if (rendered.at(x, y) == kept->at(x, y)) continue;
            ++differing;
            where = where.unite(Rect{x / 2, y / 2, x / 2 + 1, y / 2 + 1});
        }
    }
    if (differing != 0) {
        std::string actual = "look-sheet.actual.png in the test's folder";
        // A failed write replaces the file's name in the message, so the report of the difference
        // itself isn't lost.
        if (!writePng("look-sheet.actual.png", rendered, error)) actual = "not written: " + error;
        // One failure with a count and a rectangle, where a check inside the loop could report
        // over a million.
        ADD_FAILURE() << differing << " pixels of the sheet differ from docs/look-sheet.png, within (" << where.left
                      << ", " << where.top << ")-(" << where.right << ", " << where.bottom
                      << ") of the unmagnified sheet; the new sheet is " << actual;
    }
}

}  // namespace
}  // namespace platform::look
