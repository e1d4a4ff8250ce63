// FreeType and fontconfig, loaded when a font is first needed rather than
// with the executable (see platform/backend/loaded_library.h): a saver run
// opens no font until a dialog comes up, and the two libraries, with the
// ones they bring (expat, brotli), were a fifth of the work of every start
// of the executable before main. Their functions fail as their own do when
// a library cannot be loaded, and the fonts report that as they report any
// font that cannot be opened.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdarg>

#include "platform/backend/loaded_library.h"

namespace {

// The libraries by their sonames, which the build reads from them.
const platform::LoadedLibrary& freetype() {
    // Being local to the function, the library object is constructed by the first call and not
    // among the program's static initializers. The language makes that happen once even when
    // several threads arrive together, and later calls hand back the same object. At namespace
    // scope it would be constructed before main on every start, needed or not.
    static const platform::LoadedLibrary library(SINKWELL_FREETYPE_LIBRARY);
    return library;
}

// Kept apart from freetype() so that each library has an object of its own, constructed when its
// accessor is first called. A font opened from bytes in memory needs FreeType but no look-up, so
// it gives no reason to touch this one.
const platform::LoadedLibrary& fontconfig() {
    static const platform::LoadedLibrary library(SINKWELL_FONTCONFIG_LIBRARY);
    return library;
}

}  // namespace

// Each use names the accessor above, the result type, the function, its parameters, the same
// parameters as arguments, and last the result when the library cannot be had. That result must
// read as failure to a caller written for the real library: a nonzero FT_Error, a null pointer,
// FcFalse or FcResultNoMatch. FT_Get_Char_Index gives 0, FreeType's index for a missing glyph, and
// FT_MulFix gives 0 because it has no error to report. Functions without a result use void(). The
// parameters have to agree with the declarations in the included headers.
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Init_FreeType, (FT_Library * alibrary), (alibrary),
                         FT_Err_Cannot_Open_Resource)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Done_FreeType, (FT_Library library), (library),
                         FT_Err_Invalid_Library_Handle)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_New_Face,
                         (FT_Library library, const char* path, FT_Long index, FT_Face* face),
                         (library, path, index, face), FT_Err_Cannot_Open_Resource)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_New_Memory_Face,
                         (FT_Library library, const FT_Byte* base, FT_Long size, FT_Long index, FT_Face* face),
                         (library, base, size, index, face), FT_Err_Cannot_Open_Resource)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Done_Face, (FT_Face face), (face), FT_Err_Invalid_Face_Handle)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Set_Pixel_Sizes, (FT_Face face, FT_UInt width, FT_UInt height),
                         (face, width, height), FT_Err_Invalid_Face_Handle)
SINKWELL_LOADED_FUNCTION(freetype, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong code), (face, code), 0)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph, FT_Int32 flags),
                         (face, glyph, flags), FT_Err_Invalid_Face_Handle)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode mode), (slot, mode),
                         FT_Err_Invalid_Slot_Handle)
SINKWELL_LOADED_FUNCTION(freetype, FT_Error, FT_Outline_EmboldenXY, (FT_Outline * outline, FT_Pos x, FT_Pos y),
                         (outline, x, y), FT_Err_Invalid_Outline)
SINKWELL_LOADED_FUNCTION(freetype, FT_Long, FT_MulFix, (FT_Long a, FT_Long b), (a, b), 0)

SINKWELL_LOADED_FUNCTION(fontconfig, FcConfig*, FcInitLoadConfigAndFonts, (void), (), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcConfigDestroy, (FcConfig * config), (config), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcBool, FcConfigParseAndLoadFromMemory,
                         (FcConfig * config, const FcChar8* text, FcBool complain), (config, text, complain), FcFalse)
SINKWELL_LOADED_FUNCTION(fontconfig, FcStrList*, FcConfigGetConfigFiles, (FcConfig * config), (config), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, FcStrList*, FcConfigGetFontDirs, (FcConfig * config), (config), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, FcChar8*, FcStrListNext, (FcStrList * list), (list), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcStrListDone, (FcStrList * list), (list), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcBool, FcConfigSubstitute,
                         (FcConfig * config, FcPattern* pattern, FcMatchKind kind), (config, pattern, kind), FcFalse)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* pattern, FcResult* result),
                         (config, pattern, result), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, FcFontSet*, FcFontList,
                         (FcConfig * config, FcPattern* pattern, FcObjectSet* objects), (config, pattern, objects),
                         nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcFontSetDestroy, (FcFontSet * set), (set), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcObjectSet*, FcObjectSetVaBuild, (const char* first, va_list rest), (first, rest),
                         nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcObjectSetDestroy, (FcObjectSet * objects), (objects), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcPattern*, FcPatternCreate, (void), (), nullptr)
SINKWELL_LOADED_FUNCTION(fontconfig, void, FcPatternDestroy, (FcPattern * pattern), (pattern), void())
SINKWELL_LOADED_FUNCTION(fontconfig, FcBool, FcPatternAddInteger, (FcPattern * pattern, const char* object, int value),
                         (pattern, object, value), FcFalse)
SINKWELL_LOADED_FUNCTION(fontconfig, FcBool, FcPatternAddDouble,
                         (FcPattern * pattern, const char* object, double value), (pattern, object, value), FcFalse)
SINKWELL_LOADED_FUNCTION(fontconfig, FcBool, FcPatternAddString,
                         (FcPattern * pattern, const char* object, const FcChar8* value), (pattern, object, value),
                         FcFalse)
SINKWELL_LOADED_FUNCTION(fontconfig, FcResult, FcPatternGetInteger,
                         (const FcPattern* pattern, const char* object, int n, int* value), (pattern, object, n, value),
                         FcResultNoMatch)
SINKWELL_LOADED_FUNCTION(fontconfig, FcResult, FcPatternGetString,
                         (const FcPattern* pattern, const char* object, int n, FcChar8** value),
                         (pattern, object, n, value), FcResultNoMatch)

// The one with a list of arguments: the library's own list form takes them.
extern "C" FcObjectSet* FcObjectSetBuild(const char* first, ...) {
    // A variable argument list cannot be passed on by naming its parameters, which is what the
    // uses above do, so this function is written out. The list starts after `first` and, as
    // fontconfig requires, the caller ends it with a null pointer; without that the reading would
    // run past the arguments.
    va_list rest;
    va_start(rest, first);
    // This calls the function defined above, so a fontconfig that cannot be loaded shows here as a
    // null set without a test of its own. A set that is returned belongs to the caller, who gives
    // it back with FcObjectSetDestroy.
    FcObjectSet* objects = FcObjectSetVaBuild(first, rest);
    // va_end has to run in the function that called va_start, so the result waits in a local until
    // the list is closed.
    va_end(rest);
    return objects;
}
