// PNG pictures in and out, through libpng: the headless backend's
// background and snapshots, and the picture the start-up is given to sink.
#pragma once

#include <optional>
#include <string>

#include "platform/backend/surface.h"

namespace platform {

// The picture, or none with `error` saying why.
std::optional<Image> readPng(const std::string& path, std::string& error);
// False with `error` saying why.
bool writePng(const std::string& path, const Image& image, std::string& error);

}  // namespace platform
