#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>
#include <vector>

#include "platform/backend/windows_1252.h"

namespace platform {

namespace {

// The dialogs ask for the family the old desktop shipped. Any free sans
// stands in for it; the alias is strong so that it wins over the generic
// "MS Sans Serif means sans-serif" rule many systems carry, and the named
// families come before whatever sans-serif happens to resolve to.
constexpr char familyAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>MS Sans Serif</family>
    <prefer>
      <family>Liberation Sans</family>
      <family>DejaVu Sans</family>
      <family>sans-serif</family>
    </prefer>
  </alias>
</fontconfig>
)";

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct ConfigCloser {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using Face = std::unique_ptr<FT_FaceRec_, FaceCloser>;
using Config = std::unique_ptr<FcConfig, ConfigCloser>;
using Pattern = std::unique_ptr<FcPattern, PatternCloser>;

struct Match {
    std::string file;
    std::string family;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

// The families named in the aliases above: anything else is a stand-in.
bool isIntendedFamily(std::string_view family) {
    return family == "Liberation Sans" || family == "DejaVu Sans" || family == "MS Sans Serif";
}

std::optional<Match> matchOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    Match match;
    match.file = reinterpret_cast<const char*>(file);
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch) {
        match.family = reinterpret_cast<const char*>(family);
    }
    FcPatternGetInteger(pattern, FC_INDEX, 0, &match.index);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &match.weight);
    return match;
}

// Every font fontconfig knows whose family is a sans but no monospace one,
// those of the asked-for weight first: what may stand in when the intended
// families are missing or cannot be read.
std::vector<Match> sansFonts(FcConfig* config, FontWeight weight) {
    std::vector<Match> found;
    Pattern any(FcPatternCreate());
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr), FcObjectSetDestroy);
    if (!any || !objects) return found;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(config, any.get(), objects.get()),
                                                                  FcFontSetDestroy);
    if (!fonts) return found;
    const int wanted = weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    for (int i = 0; i < fonts->nfont; ++i) {
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        std::optional<Match> match = matchOf(fonts->fonts[i]);
        if (!match || slant != FC_SLANT_ROMAN || match->family.find("Sans") == std::string::npos ||
            match->family.find("Mono") != std::string::npos) {
            continue;
        }
        found.push_back(*match);
    }
    std::stable_sort(found.begin(), found.end(), [wanted](const Match& a, const Match& b) {
        return std::abs(a.weight - wanted) < std::abs(b.weight - wanted);
    });
    return found;
}

struct LoadedConfiguration {
    Config config;
    std::string error;
};

// Fontconfig's configuration with the aliases above; none, with the reason,
// when it cannot be had.
LoadedConfiguration loadConfiguration() {
    LoadedConfiguration loaded;
    Config config(FcInitLoadConfigAndFonts());
    if (!config) {
        loaded.error = "fontconfig could not load its configuration";
    } else if (!FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(familyAliases), FcTrue)) {
        loaded.error = "fontconfig refused the font family aliases";
    } else {
        loaded.config = std::move(config);
    }
    return loaded;
}

// Loaded once for every font of the process: reading it takes milliseconds,
// the rest of a match far less.
Config& sharedConfiguration() {
    static Config shared;
    return shared;
}

// The configuration being read ahead; destroyed before the shared one, and
// waiting for its thread when that never finished.
std::future<LoadedConfiguration>& readingAhead() {
    static std::future<LoadedConfiguration> reading;
    return reading;
}

FcConfig* configuration(std::string& error) {
    Config& shared = sharedConfiguration();
    if (shared) return shared.get();
    LoadedConfiguration loaded = readingAhead().valid() ? readingAhead().get() : loadConfiguration();
    if (!loaded.config) {
        error = loaded.error;
        return nullptr;
    }
    shared = std::move(loaded.config);
    return shared.get();
}

// The fonts to try, best first: fontconfig's match for the request, then,
// when that is a stand-in for the intended families, every sans it lists.
std::vector<Match> candidateFonts(const FontRequest& request, int pixelSize, std::string& error) {
    std::vector<Match> candidates;
    FcConfig* config = configuration(error);
    if (config == nullptr) return candidates;
    Pattern pattern(FcPatternCreate());
    if (!pattern) {
        error = "out of memory asking fontconfig for a font";
        return candidates;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        request.weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern matched(FcFontMatch(config, pattern.get(), &result));
    std::optional<Match> best = matched ? matchOf(matched.get()) : std::nullopt;
    // A match outside the intended families is whatever fontconfig ranks
    // first, a serif or a symbol font as likely as not: a sans comes first.
    if (!best || !isIntendedFamily(best->family)) candidates = sansFonts(config, request.weight);
    if (best) candidates.insert(best && isIntendedFamily(best->family) ? candidates.begin() : candidates.end(), *best);
    if (candidates.empty()) error = "no font is installed that could stand in for \"" + request.family + "\"";
    return candidates;
}

int ceilPixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// Copies FreeType's bitmap into a mask of one byte a pixel.
Mask maskFromBitmap(const FT_Bitmap& bitmap) {
    Mask mask{Size{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)}, {}};
    mask.bits.resize(static_cast<size_t>(mask.size.width) * mask.size.height);
    for (int y = 0; y < mask.size.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < mask.size.width; ++x) {
            bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : row[x] >= 128;
            mask.bits[static_cast<size_t>(y) * mask.size.width + x] = set ? 1 : 0;
        }
    }
    return mask;
}

}  // namespace

struct Font::Faces {
    Library library;
    Face face;  // after the library: destroyed first
    // The match had no bold face; bold is made by widening the outlines.
    bool embolden = false;
};

void readFontConfigurationAhead() {
    if (sharedConfiguration() || readingAhead().valid()) return;
    try {
        readingAhead() = std::async(std::launch::async, loadConfiguration);
    } catch (const std::system_error&) {
        // No thread to be had: the first font reads it.
    }
}

int pixelsForPoints(int points, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

std::unique_ptr<Font> Font::open(const FontRequest& request, std::string& error) {
    const int pixelSize = pixelsForPoints(request.points, request.dpi);
    if (pixelSize <= 0) {
        error = "a font of " + std::to_string(request.points) + " points at " + std::to_string(request.dpi) +
                " dpi has no pixels";
        return nullptr;
    }
    const std::vector<Match> candidates = candidateFonts(request, pixelSize, error);
    for (const Match& match : candidates) {
        auto faces = std::make_unique<Faces>();
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType could not start";
            return nullptr;
        }
        faces->library.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Face(library, match.file.c_str(), match.index, &face) != 0) {
            error = "FreeType cannot read the font file " + match.file;
            continue;
        }
        faces->face.reset(face);
        if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
            error = "the font " + match.file + " has no " + std::to_string(pixelSize) + "-pixel size";
            continue;
        }
        faces->embolden =
            request.weight == FontWeight::Bold && match.weight < FC_WEIGHT_DEMIBOLD && FT_IS_SCALABLE(face);
        std::unique_ptr<Font> font(new Font(std::move(faces), match.file, pixelSize));
        if (!isIntendedFamily(match.family)) font->standIn_ = match.family.empty() ? match.file : match.family;
        return font;
    }
    return nullptr;
}

Font::Font(std::unique_ptr<Faces> faces, std::string fileName, int pixelSize)
    : faces_(std::move(faces)), fileName_(std::move(fileName)), pixelSize_(pixelSize) {
    FT_Face face = faces_->face.get();
    // The cell must hold every glyph, so the fractional design extents are
    // rounded outwards: with Liberation Sans at 11 pixels, 9.96 up and 2.33
    // down give the 10 + 3 = 13 rows of the old system font's cell.
    if (FT_IS_SCALABLE(face)) {
        ascent_ = ceilPixels(FT_MulFix(face->ascender, face->size->metrics.y_scale));
        descent_ = ceilPixels(FT_MulFix(-face->descender, face->size->metrics.y_scale));
    } else {
        ascent_ = ceilPixels(face->size->metrics.ascender);
        descent_ = ceilPixels(-face->size->metrics.descender);
    }
    int letters = 0;
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
        letters += charWidth(letter) + charWidth(static_cast<uint8_t>(letter - 'A' + 'a'));
    }
    averageCharWidth_ = (letters + 26) / 52;
}

Font::~Font() = default;

const Font::Glyph& Font::glyph(uint8_t character) const {
    std::optional<Glyph>& cached = glyphs_[character];
    if (cached) return *cached;
    cached = Glyph{};
    // Control characters and the holes of the code page take no room;
    // characters the font lacks show its missing-glyph box.
    const char32_t codePoint = unicodeOfWindows1252(character);
    if (codePoint < 0x20) return *cached;
    FT_Face face = faces_->face.get();
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    FT_GlyphSlot slot = face->glyph;
    if (faces_->embolden) {
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return *cached;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
            slot->advance.x += 64;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return *cached;
    } else if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) != 0) {
        return *cached;
    }
    cached->mask = maskFromBitmap(slot->bitmap);
    cached->offset = Point{slot->bitmap_left, -slot->bitmap_top};
    cached->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    return *cached;
}

int Font::charWidth(uint8_t character) const {
    return glyph(character).advance;
}

int Font::textWidth(std::string_view text) const {
    int width = 0;
    for (char character : text) width += charWidth(static_cast<uint8_t>(character));
    return width;
}

void Font::draw(Surface& surface, Point topLeft, std::string_view text, Color color, const Rect& clip) const {
    const int baseline = topLeft.y + ascent_;
    int pen = topLeft.x;
    for (char character : text) {
        const Glyph& shape = glyph(static_cast<uint8_t>(character));
        const Point at{pen + shape.offset.x, baseline + shape.offset.y};
        if (!shape.mask.bits.empty() && !Rect::fromSize(at, shape.mask.size).intersect(clip).empty()) {
            surface.fillMask(shape.mask, at, color, clip);
        }
        pen += shape.advance;
    }
}

}  // namespace platform
