// The colours of the dialogs' look: the classic desktop's default scheme.
#pragma once

#include "platform/backend/surface.h"

namespace platform::look {

inline constexpr Color white = 0xFFFFFF;
inline constexpr Color black = 0x000000;

inline constexpr Color dialogBackground = white;
inline constexpr Color editInterior = white;
inline constexpr Color windowText = black;
inline constexpr Color windowFrame = black;
inline constexpr Color buttonFace = 0xC0C0C0;
inline constexpr Color buttonHighlight = white;
inline constexpr Color buttonShadow = 0x808080;
inline constexpr Color buttonText = black;
inline constexpr Color grayText = 0x808080;
inline constexpr Color highlight = 0x000080;
inline constexpr Color highlightText = white;
inline constexpr Color activeCaption = 0x000080;
inline constexpr Color activeCaptionText = white;
inline constexpr Color inactiveCaption = white;
inline constexpr Color inactiveCaptionText = black;

// Whether a control takes input; disabled ones show grey text and no focus.
enum class Enablement { Enabled, Disabled };
// Whether a control shows the keyboard focus.
enum class Focus { Unfocused, Focused };
// Whether a window is the active one.
enum class Activation { Inactive, Active };

}  // namespace platform::look
