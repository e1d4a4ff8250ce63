/*
 * Reduces each colour mask to a shift and a bit count once, then converts between colours with 8
 * bits a channel and pixel values by shifting. pixelOf() packs the channels and joins them, and
 * colorOf() does the reverse.
 */
#include "platform/x11/pixel_format.h"

namespace platform::x11 {

PixelFormat::PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
    : red_(channelOf(redMask)), green_(channelOf(greenMask)), blue_(channelOf(blueMask)) {}

// The mask 0xF800 gives shift 11 and 5 bits. Zero returns early, since the search for the lowest
// set bit would never end; such a channel packs and unpacks as 0.
PixelFormat::Channel PixelFormat::channelOf(unsigned long mask) {
    Channel channel;
    channel.mask = mask;
    if (mask == 0) return channel;
    while (((mask >> channel.shift) & 1u) == 0) ++channel.shift;
    // The width check comes first, so a mask reaching the top bit never causes a shift by the
    // type's full width.
    while (channel.shift + channel.bits < static_cast<int>(sizeof mask * 8) &&
           ((mask >> (channel.shift + channel.bits)) & 1u) != 0) {
        ++channel.bits;
    }
    return channel;
}

// For the value 200, 5 bits give 200 >> 3 = 25 and 10 bits give 800 | 3 = 803. Repeating the top
// bits makes 255 fill a wide channel: 1020 | 3 = 1023.
unsigned long PixelFormat::pack(const Channel& channel, unsigned value) {
    if (channel.bits == 0) return 0;
    // Narrow channels keep the value's top bits; wider ones repeat them.
    unsigned long wide =
        channel.bits <= 8 ? value >> (8 - channel.bits)
                          : (static_cast<unsigned long>(value) << (channel.bits - 8)) | (value >> (16 - channel.bits));
    return (wide << channel.shift) & channel.mask;
}

// In 5 bits, 25 reads back as 25 * 255 / 31 = 205, so a narrow channel does not return the exact
// value packed; in 10 bits, 803 >> 2 gives 200 again.
unsigned PixelFormat::unpack(const Channel& channel, unsigned long pixel) {
    if (channel.bits == 0) return 0;
    unsigned long raw = (pixel & channel.mask) >> channel.shift;
    if (channel.bits >= 8) return static_cast<unsigned>(raw >> (channel.bits - 8));
    // Spread a narrow channel over 0..255 so that full intensity stays 255.
    return static_cast<unsigned>(raw * 255 / ((1ul << channel.bits) - 1));
}

unsigned long PixelFormat::pixelOf(Color color) const {
    return pack(red_, (color >> 16) & 0xFF) | pack(green_, (color >> 8) & 0xFF) | pack(blue_, color & 0xFF);
}

Color PixelFormat::colorOf(unsigned long pixel) const {
    return (unpack(red_, pixel) << 16) | (unpack(green_, pixel) << 8) | unpack(blue_, pixel);
}

}  // namespace platform::x11
