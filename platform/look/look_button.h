// Push buttons: the grey, bevelled, round-cornered buttons of the dialogs.
#pragma once

#include <string_view>

#include "platform/look/look_canvas.h"
#include "platform/look/look_colors.h"

namespace platform::look {

// A default button (the one Enter presses) has a second black ring.
enum class ButtonKind { Normal, Default };
enum class Press { Released, Pressed };

struct ButtonState {
    ButtonKind kind = ButtonKind::Normal;
    Press press = Press::Released;
    Focus focus = Focus::Unfocused;
    Enablement enablement = Enablement::Enabled;
};

// Paints the whole of `bounds` but its four corner pixels, which keep what
// is under them so that the button looks rounded. The label's '&' marks its
// mnemonic.
void drawPushButton(const Canvas& canvas, const Rect& bounds, std::string_view label, const Font& font,
                    const ButtonState& state);

}  // namespace platform::look
