// A screen font: a family found through fontconfig, rendered by FreeType as
// crisp one-bit glyphs, measuring and drawing 8-bit Windows-1252 text.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A face in a font file, as fontconfig found it.
struct FontFace {
    std::string file;
    std::string family;
    int index = 0;   // of the face within the file
    int weight = 0;  // fontconfig's weight of the face (80 regular, 200 bold)
};

// The family `face` stands in with because none of the intended free
// families could be had (its file when it names none); empty for one of them.
std::string standInOf(const FontFace& face);

// The files and folders whose change may change what fontconfig finds for a
// font: its configuration files, their folders, its font folders and the
// user's places for either that do not exist yet. Empty before a font was
// looked up through fontconfig in this process, or when that could not
// read its configuration.
std::vector<std::string> fontConfigurationSources();

class Font {
  public:
    // The font, or nullptr with `error` saying why (no font configuration,
    // no font at all, a file FreeType cannot read).
    static std::unique_ptr<Font> open(const FontRequest& request, std::string& error);
    // The face of a file whose bytes the caller read, without asking
    // fontconfig; nullptr with `error` saying why when FreeType cannot read it.
    static std::unique_ptr<Font> openFace(const FontFace& face, std::vector<unsigned char> bytes,
                                          const FontRequest& request, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face that stood in for the family asked for.
    const FontFace& face() const { return face_; }
    const std::string& fileName() const { return face_.file; }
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

    // Opens `match` at `pixelSize` from its file, or from `bytes` when they
    // are given; nullptr with `error` saying why.
    static std::unique_ptr<Faces> openFaces(const FontFace& match, std::vector<unsigned char> bytes, int pixelSize,
                                            FontWeight weight, std::string& error);
    Font(std::unique_ptr<Faces> faces, FontFace found, int pixelSize);
    // Renders on first use; the cache belongs to this font, so a Font is
    // used from one thread at a time.
    const Glyph& glyph(uint8_t character) const;

    std::unique_ptr<Faces> faces_;
    FontFace face_;
    std::string standIn_;
    int pixelSize_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int averageCharWidth_ = 0;
    mutable std::array<std::optional<Glyph>, 256> glyphs_;
};

}  // namespace platform
