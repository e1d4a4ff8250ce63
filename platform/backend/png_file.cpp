/*
 * Reads and writes whole pictures through libpng's simplified interface, where one png_image
 * carries the state and the error text from call to call. Reading goes from descriptor to stream
 * to header, and decodes only once the size is accepted; writing encodes a copy made opaque.
 * Failures come back as text in the caller's error string, and the File owner closes the stream on
 * every way out.
 */
#include "platform/backend/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend/input_limits.h"

namespace platform {

namespace {

// unique_ptr does not call its deleter for a null pointer, so fclose gets open streams only.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<Image> readPng(const std::string& path, std::string& error) {
    const int descriptor = openRegularFile(path, error);
    if (descriptor < 0) return std::nullopt;
    // Once fdopen succeeds the stream owns the descriptor and closes it; only on failure must it
    // be closed by hand.
    File file(::fdopen(descriptor, "rb"));
    if (!file) {
        // The reason is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(descriptor);
        return std::nullopt;
    }
    png_image picture;
    // libpng needs the structure zeroed and its version set before the first call.
    std::memset(&picture, 0, sizeof picture);
    picture.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&picture, file.get())) {
        error = picture.message;
        return std::nullopt;
    }
    // The size the header claims is checked before a pixel is decoded or
    // any memory is taken for them.
    const png_uint_32 largestSide = maximumScreenSide;
    if (picture.width == 0 || picture.height == 0 || picture.width > largestSide || picture.height > largestSide) {
        // Between begin and finish libpng holds memory of its own, which leaving early must
        // release.
        png_image_free(&picture);
        error = "the picture is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                ": empty, or larger than " + std::to_string(maximumScreenSide) + " pixels a side";
        return std::nullopt;
    }
    // Beginning the read filled in the file's own format; replacing it makes libpng convert to
    // four bytes a pixel, the size of a Color.
    picture.format = PNG_FORMAT_BGRA;
    Image image{Size{static_cast<int>(picture.width), static_cast<int>(picture.height)}, {}};
    image.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    // A stride of 0 means rows follow each other without padding, as Image stores them.
    if (!png_image_finish_read(&picture, nullptr, image.pixels.data(), 0, nullptr)) {
        error = picture.message;
        png_image_free(&picture);
        return std::nullopt;
    }
    // BGRA bytes on a little-endian machine read as 0xAARRGGBB; the alpha
    // byte is dropped, so the picture is taken as opaque.
    for (Color& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return image;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    png_image picture;
    std::memset(&picture, 0, sizeof picture);
    picture.version = PNG_IMAGE_VERSION;
    picture.width = static_cast<png_uint_32>(image.size.width);
    picture.height = static_cast<png_uint_32>(image.size.height);
    picture.format = PNG_FORMAT_BGRA;
    std::vector<Color> opaque(image.pixels);
    // A Color has 0 in its top byte, which as alpha would be fully transparent: 0x00336699 becomes
    // 0xFF336699.
    for (Color& pixel : opaque) pixel |= 0xFF000000;
    // An existing file is emptied here, so a later failure leaves it incomplete.
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    if (!png_image_write_to_stdio(&picture, file.get(), 0, opaque.data(), 0, nullptr)) {
        error = picture.message;
        return false;
    }
    // Bytes still buffered can fail to reach the file, and the closer ignores what fclose returns,
    // so the flush is checked here.
    if (std::fflush(file.get()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
