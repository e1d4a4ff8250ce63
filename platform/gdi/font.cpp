#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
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

// The families named in the aliases above: anything else is a stand-in.
bool isIntendedFamily(std::string_view family) {
    return family == "Liberation Sans" || family == "DejaVu Sans" || family == "MS Sans Serif";
}

std::optional<FontFace> matchOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontFace match;
    match.weight = FC_WEIGHT_REGULAR;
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
std::vector<FontFace> sansFonts(FcConfig* config, FontWeight weight) {
    std::vector<FontFace> found;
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
        std::optional<FontFace> match = matchOf(fonts->fonts[i]);
        if (!match || slant != FC_SLANT_ROMAN || match->family.find("Sans") == std::string::npos ||
            match->family.find("Mono") != std::string::npos) {
            continue;
        }
        found.push_back(*match);
    }
    std::stable_sort(found.begin(), found.end(), [wanted](const FontFace& a, const FontFace& b) {
        return std::abs(a.weight - wanted) < std::abs(b.weight - wanted);
    });
    return found;
}

// Loaded once for every font of the process: reading it takes
// milliseconds, the rest of a match far less.
Config& sharedConfiguration() {
    static Config shared;
    return shared;
}

// Fontconfig's configuration with the aliases above; nullptr, with the
// reason, when it cannot be had.
FcConfig* configuration(std::string& error) {
    Config& shared = sharedConfiguration();
    if (shared) return shared.get();
    Config config(FcInitLoadConfigAndFonts());
    if (!config) {
        error = "fontconfig could not load its configuration";
    } else if (!FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(familyAliases), FcTrue)) {
        error = "fontconfig refused the font family aliases";
    } else {
        shared = std::move(config);
    }
    return shared.get();
}

// The fonts to try, best first: fontconfig's match for the request, then,
// when that is a stand-in for the intended families, every sans it lists.
std::vector<FontFace> candidateFonts(const FontRequest& request, int pixelSize, std::string& error) {
    std::vector<FontFace> candidates;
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
    std::optional<FontFace> best = matched ? matchOf(matched.get()) : std::nullopt;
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
    // The file's bytes, for a face FreeType reads from memory: they must
    // outlive it.
    std::vector<unsigned char> bytes;
    Library library;
    Face face;  // after the library: destroyed first
    // The match had no bold face; bold is made by widening the outlines.
    bool embolden = false;
};

namespace {

// The pixel size of the request; none, with the reason, when it has none.
std::optional<int> pixelSizeOf(const FontRequest& request, std::string& error) {
    const int pixelSize = pixelsForPoints(request.points, request.dpi);
    if (pixelSize > 0) return pixelSize;
    error = "a font of " + std::to_string(request.points) + " points at " + std::to_string(request.dpi) +
            " dpi has no pixels";
    return std::nullopt;
}

// The places where each user may put a font configuration or fonts of
// their own, with fontconfig's usual configuration: they count while they
// do not exist yet, since making one changes what fontconfig finds.
std::vector<std::string> userFontPlaces() {
    std::vector<std::string> places;
    const char* home = std::getenv("HOME");
    const auto underXdg = [&](const char* variable, const char* fallback, const char* leaf) {
        const char* base = std::getenv(variable);
        if (base != nullptr && base[0] == '/') {
            places.push_back(std::string(base) + leaf);
        } else if (home != nullptr && home[0] == '/') {
            places.push_back(std::string(home) + fallback + leaf);
        }
    };
    underXdg("XDG_CONFIG_HOME", "/.config", "/fontconfig");
    underXdg("XDG_DATA_HOME", "/.local/share", "/fonts");
    if (home != nullptr && home[0] == '/') {
        for (const char* leaf : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"})
            places.push_back(home + std::string(leaf));
    }
    return places;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string standInOf(const FontFace& face) {
    if (isIntendedFamily(face.family)) return {};
    return face.family.empty() ? face.file : face.family;
}

std::vector<std::string> fontConfigurationSources() {
    FcConfig* config = sharedConfiguration().get();
    if (config == nullptr) return {};
    std::set<std::string> sources;
    const auto add = [&sources](FcStrList* list, bool withFolders) {
        if (list == nullptr) return;
        while (FcChar8* path = FcStrListNext(list)) {
            const std::string name = reinterpret_cast<const char*>(path);
            sources.insert(name);
            // A file added to a folder of configuration files changes only
            // the folder.
            if (withFolders) sources.insert(folderOf(name));
        }
        FcStrListDone(list);
    };
    add(FcConfigGetConfigFiles(config), true);
    add(FcConfigGetFontDirs(config), false);
    for (std::string& place : userFontPlaces()) sources.insert(std::move(place));
    return {sources.begin(), sources.end()};
}

int pixelsForPoints(int points, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(points) * dpi / 72.0));
}

std::unique_ptr<Font::Faces> Font::openFaces(const FontFace& match, std::vector<unsigned char> bytes, int pixelSize,
                                             FontWeight weight, std::string& error) {
    auto faces = std::make_unique<Faces>();
    faces->bytes = std::move(bytes);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    faces->library.reset(library);
    FT_Face face = nullptr;
    const FT_Error opened = faces->bytes.empty()
                                ? FT_New_Face(library, match.file.c_str(), match.index, &face)
                                : FT_New_Memory_Face(library, faces->bytes.data(),
                                                     static_cast<FT_Long>(faces->bytes.size()), match.index, &face);
    if (opened != 0) {
        error = "FreeType cannot read the font file " + match.file;
        return nullptr;
    }
    faces->face.reset(face);
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        error = "the font " + match.file + " has no " + std::to_string(pixelSize) + "-pixel size";
        return nullptr;
    }
    faces->embolden = weight == FontWeight::Bold && match.weight < FC_WEIGHT_DEMIBOLD && FT_IS_SCALABLE(face);
    return faces;
}

std::unique_ptr<Font> Font::open(const FontRequest& request, std::string& error) {
    const std::optional<int> pixelSize = pixelSizeOf(request, error);
    if (!pixelSize) return nullptr;
    for (const FontFace& match : candidateFonts(request, *pixelSize, error)) {
        if (std::unique_ptr<Faces> faces = openFaces(match, {}, *pixelSize, request.weight, error)) {
            return std::unique_ptr<Font>(new Font(std::move(faces), match, *pixelSize));
        }
    }
    return nullptr;
}

std::unique_ptr<Font> Font::openFace(const FontFace& face, std::vector<unsigned char> bytes, const FontRequest& request,
                                     std::string& error) {
    const std::optional<int> pixelSize = pixelSizeOf(request, error);
    if (!pixelSize) return nullptr;
    std::unique_ptr<Faces> faces = openFaces(face, std::move(bytes), *pixelSize, request.weight, error);
    return faces ? std::unique_ptr<Font>(new Font(std::move(faces), face, *pixelSize)) : nullptr;
}

Font::Font(std::unique_ptr<Faces> faces, FontFace found, int pixelSize)
    : faces_(std::move(faces)), face_(std::move(found)), standIn_(standInOf(face_)), pixelSize_(pixelSize) {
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
