// Every control draws its text grey and shows no caret or focus (both drawn
// in black) while it is disabled, and black while it is enabled.
#include <gtest/gtest.h>

#include <functional>

#include "platform/look/look_button.h"
#include "platform/look/look_check_box.h"
#include "platform/look/look_edit.h"
#include "platform/look/look_static.h"
#include "tests/platform/look/toolkit_fixtures.h"

namespace platform::look {
namespace {

// Each case draws the same control twice, disabled and enabled, and searches one rectangle for
// black and for grey ink. The rectangles leave out black outlines, which would otherwise be taken
// for text, caret or focus.
TEST(DisabledLook, TextIsGreyWithNoCaretOrFocus) {
    struct Case {
        const char* control;
        Size size;
        Rect text;  // where its text, caret and focus lie
        std::function<void(const Canvas&, const Rect&, Enablement)> draw;
    };
    const Case cases[] = {
        {"static text", {40, 13}, {0, 0, 40, 13},
         [](const Canvas& canvas, const Rect& bounds, Enablement enablement) {
             drawStaticText(canvas, bounds, "&Old", dialogFont(), enablement);
         }},
        {"edit with a caret", {60, 20}, {1, 1, 59, 19},
         [](const Canvas& canvas, const Rect& bounds, Enablement enablement) {
             // The caret is set in both drawings, so its absence when disabled is the drawing's
             // doing, not the view's.
             EditView view;
             view.text = "ab";
             view.caret = 1;
             view.enablement = enablement;
             drawEdit(canvas, bounds, view, dialogFont());
         }},
        {"focused push button", {60, 23}, {3, 3, 57, 20},
         [](const Canvas& canvas, const Rect& bounds, Enablement enablement) {
             // Focus is likewise asked for even when the button is disabled; the dots would count
             // as black inside the rectangle.
             drawPushButton(canvas, bounds, "OK", dialogFont(),
                            {ButtonKind::Normal, Press::Released, Focus::Focused, enablement});
         }},
        {"focused check box, beside its square", {80, 19}, {14, 0, 80, 19},
         [](const Canvas& canvas, const Rect& bounds, Enablement enablement) {
             // The search starts at column 14, past the 13 pixel square, so only the label and its
             // focus are judged.
             drawCheckBox(canvas, bounds, "Mute", dialogFont(), CheckState::Checked, Focus::Focused, enablement);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        MemorySurface disabled(c.size, untouched);
        c.draw(Canvas(disabled), Rect::fromSize({}, c.size), Enablement::Disabled);
        EXPECT_TRUE(boundsOf(disabled, c.text, black).empty());
        // Without this check a control that drew no text at all would pass the one before it.
        EXPECT_FALSE(boundsOf(disabled, c.text, grayText).empty());

        MemorySurface enabled(c.size, untouched);
        c.draw(Canvas(enabled), Rect::fromSize({}, c.size), Enablement::Enabled);
        // The same rectangle must hold black once enabled, which shows that it lies where the ink
        // falls.
        EXPECT_FALSE(boundsOf(enabled, c.text, black).empty());
    }
}

}  // namespace
}  // namespace platform::look
