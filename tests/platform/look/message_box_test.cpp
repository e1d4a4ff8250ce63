#include "platform/look/look_message_box.h"

#include <gtest/gtest.h>

namespace platform::look {
namespace {

// Six pixels a character, like the dialog font's average; seven for the
// bold caption.
TextMetrics fixed(int perCharacter) {
    // The width is captured by value because the function outlives this call.
    return TextMetrics{[perCharacter](std::string_view text) { return static_cast<int>(text.size()) * perCharacter; },
                       13};
}

MessageBoxRequest request(std::string_view text, MessageIcon icon = MessageIcon::Shown,
                          std::string_view caption = "Sinkwell") {
    MessageBoxRequest result;
    result.text = text;
    result.caption = caption;
    result.screenWidth = 640;
    // A caption bar of 20 gives insets of 5 on the left and right, which count towards the limit
    // on the window's width.
    result.frame = nonClientInsets({FrameKind::ModalFrame, CaptionBar::With}, 20);
    result.icon = icon;
    result.body = fixed(6);
    result.title = fixed(7);
    return result;
}

TEST(MessageBoxLayout, PlacesIconTextAndButton) {
    const MessageBoxLayout layout = layoutMessageBox(request("Hello"));
    EXPECT_EQ(layout.icon, (Rect{12, 13, 44, 45}));
    // One line, lower than the icon: centred beside it.
    EXPECT_EQ(layout.text, (Rect{56, 22, 86, 35}));
    EXPECT_EQ(layout.button, (Rect{19, 58, 79, 81}));
    // 86 + 12 = 98 wide, which leaves the button at (98 - 60) / 2 = 19. The caption needs 8 * 7 +
    // 32 = 88 and so doesn't widen the box.
    EXPECT_EQ(layout.client, (Size{98, 91}));
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text, "Hello");
}

TEST(MessageBoxLayout, WithoutAnIconTheTextStartsAtTheMargin) {
    // The caption is empty so that it can't set the width either.
    const MessageBoxLayout layout = layoutMessageBox(request("Hello", MessageIcon::None, ""));
    EXPECT_TRUE(layout.icon.empty());
    EXPECT_EQ(layout.text, (Rect{12, 13, 42, 26}));
    // The button sets the width: 60 and the margins.
    EXPECT_EQ(layout.client.width, 84);
    EXPECT_EQ(layout.button.top, 13 + 13 + 13);
}

TEST(MessageBoxLayout, WrapsTextThatWouldMakeTheBoxWiderThanFiveEighthsOfTheScreen) {
    std::string text;
    // 200 characters of 6 pixels make 1200, three times the limit of 640 * 5 / 8 = 400.
    for (int word = 0; word < 40; ++word) text += "word ";
    const MessageBoxLayout layout = layoutMessageBox(request(text));
    const FrameMetrics frame = nonClientInsets({FrameKind::ModalFrame, CaptionBar::With}, 20);
    EXPECT_LE(frame.window(layout.client).width, 400);
    EXPECT_GT(layout.lines.size(), 1u);
    for (const TextLine& line : layout.lines) EXPECT_LE(static_cast<int>(line.text.size()) * 6, layout.text.width());
    EXPECT_EQ(layout.text.height(), static_cast<int>(layout.lines.size()) * 13);
    EXPECT_EQ(layout.button.top, layout.text.bottom + 13);
}

TEST(MessageBoxLayout, WidensForTheCaptionButNotPastTheLimit) {
    const MessageBoxLayout wide = layoutMessageBox(request("Hi", MessageIcon::Shown, "A rather long caption"));
    // The caption's 21 characters need 179 with the additions, while the text needs only 56 + 12 +
    // 12 = 80.
    EXPECT_EQ(wide.client.width, 21 * 7 + 20 + 12);
    EXPECT_EQ(wide.button.left, (wide.client.width - 60) / 2);
    const MessageBoxLayout limited = layoutMessageBox(request("Hi", MessageIcon::Shown, std::string(100, 'c')));
    // The caption asks for 100 * 7 + 32 = 732. The limit applies to the window, so the client gets
    // 400 less the frame's 5 on both sides.
    EXPECT_EQ(limited.client.width, 400 - 10);
}

}  // namespace
}  // namespace platform::look
