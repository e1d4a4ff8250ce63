// libpng, loaded when a PNG file is first read or written rather than with
// the executable (see platform/backend/loaded_library.h): a saver run reads
// one only for --picture, and the library with the zlib it brings was a
// twelfth of the work of every start of the executable before main. Without
// the library its functions fail as their own do, with the reason in the
// image's message, which the callers report.
#include <png.h>

#include <cstdio>

#include "platform/backend/loaded_library.h"

namespace {

const platform::LoadedLibrary& png() {
    static const platform::LoadedLibrary library(SINKWELL_PNG_LIBRARY);
    return library;
}

int notLoaded(png_imagep image) {
    std::snprintf(image->message, sizeof image->message, "%s cannot be loaded", SINKWELL_PNG_LIBRARY);
    return 0;
}

}  // namespace

SINKWELL_LOADED_FUNCTION(png, int, png_image_begin_read_from_stdio, (png_imagep image, FILE* file), (image, file),
                         notLoaded(image))
SINKWELL_LOADED_FUNCTION(png, int, png_image_finish_read,
                         (png_imagep image, png_const_colorp background, void* buffer, png_int_32 stride,
                          void* colormap),
                         (image, background, buffer, stride, colormap), notLoaded(image))
SINKWELL_LOADED_FUNCTION(png, int, png_image_write_to_stdio,
                         (png_imagep image, FILE* file, int eightBits, const void* buffer, png_int_32 stride,
                          const void* colormap),
                         (image, file, eightBits, buffer, stride, colormap), notLoaded(image))
SINKWELL_LOADED_FUNCTION(png, void, png_image_free, (png_imagep image), (image), void())
