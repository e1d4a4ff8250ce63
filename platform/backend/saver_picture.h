// What the saver sinks. By default the screen as it is when the saver
// starts, every window on it; for a lock that shows no one's work, the
// desktop's wallpaper (which shows no window), or a picture of the user's.
#pragma once

#include <optional>

#include "platform/backend/geometry.h"
#include "platform/backend/surface.h"

namespace platform {

struct SaverPicture {
    enum class Kind { Screen, Wallpaper, Image };
    Kind kind = Kind::Screen;
    // Kind::Image: the picture as read, any size.
    std::optional<Image> image;
};

// `picture` scaled to cover `screen`, its aspect kept: as large as it must
// be to leave no part of the screen bare, the middle of it on the middle of
// the screen, what is left over on either side cut off. Each screen pixel
// takes the picture pixel under its centre.
Image scaledToCover(const Image& picture, Size screen);

}  // namespace platform
