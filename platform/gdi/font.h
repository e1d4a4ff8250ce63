// A screen font: a family found through fontconfig, rendered by FreeType as
// crisp one-bit glyphs, measuring and drawing 8-bit Windows-1252 text.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/surface.h"

namespace platform {

enum class FontWeight { Normal, Bold };

struct FontRequest {
    std::string family = "MS Sans Serif";
    int points = 8;
    int dpi = 96;
    FontWeight weight = FontWeight::Normal;
};

// The pixel height of the em for a size in points: points * dpi / 72 rounded
// to the nearest pixel, so that 8 points at 96 dpi make an 11-pixel font.
int pixelsForPoints(int points, int dpi);

// Starts reading fontconfig's configuration, which takes milliseconds, on a
// thread of its own: for a process that will open a font soon and has other
// work to do meanwhile. The first font opened waits for it. Nothing else of
// the process may use fontconfig meanwhile, and the process starts no other
// program before that first font.
void readFontConfigurationAhead();

class Font {
  public:
    // The font, or nullptr with `error` saying why (no font configuration,
    // no font at all, a file FreeType cannot read).
    static std::unique_ptr<Font> open(const FontRequest& request, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The file that stood in for the family asked for.
    const std::string& fileName() const { return fileName_; }
    // The family used because none of the intended free families could be
    // had; empty when one of them is used.
    const std::string& standIn() const { return standIn_; }
    int pixelSize() const { return pixelSize_; }
    // Pixels from the top of the cell to the baseline.
    int ascent() const { return ascent_; }
    // Pixels from the baseline to the bottom of the cell.
    int descent() const { return descent_; }
    // The full cell: ascent + descent.
    int height() const { return ascent_ + descent_; }
    // The advance of the 52 letters A-Z a-z divided by 52, rounded: the
    // horizontal dialog base unit.
    int averageCharWidth() const { return averageCharWidth_; }

    int charWidth(uint8_t character) const;
    int textWidth(std::string_view text) const;
    // Paints the text with its cell's top-left at `topLeft` (the baseline at
    // topLeft.y + ascent()), only inside `clip`.
    void draw(Surface& surface, Point topLeft, std::string_view text, Color color, const Rect& clip) const;

  private:
    struct Faces;
    struct Glyph {
        Mask mask;
        Point offset;  // of the mask's top-left from the pen on the baseline
        int advance = 0;
    };

    Font(std::unique_ptr<Faces> faces, std::string fileName, int pixelSize);
    // Renders on first use; the cache belongs to this font, so a Font is
    // used from one thread at a time.
    const Glyph& glyph(uint8_t character) const;

    std::unique_ptr<Faces> faces_;
    std::string fileName_;
    std::string standIn_;
    int pixelSize_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int averageCharWidth_ = 0;
    mutable std::array<std::optional<Glyph>, 256> glyphs_;
};

}  // namespace platform
