// What the drawing toolkit's tests share: the dialog fonts and a way to
// read a surface back as rows of characters, a character a colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/backend/memory_surface.h"
#include "platform/look/look_colors.h"

namespace platform::look {

// What the surfaces start as, so that pixels a painter leaves alone show.
inline constexpr Color untouched = 0x123456;

// ' ' untouched, '#' black, '.' white, 'o' button face, '+' grey (shadow and
// disabled text), 'n' navy; '?' anything else.
inline char colorCode(Color color) {
    switch (color) {
        case untouched: return ' ';
        case black: return '#';
        case white: return '.';
        case buttonFace: return 'o';
        case buttonShadow: return '+';
        case activeCaption: return 'n';
        default: return '?';
    }
}

inline std::vector<std::string> picture(const MemorySurface& surface, const Rect& area) {
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (int x = area.left; x < area.right; ++x) row += colorCode(surface.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> picture(const MemorySurface& surface) {
    return picture(surface, Rect::fromSize({}, surface.size()));
}

// The bounding box of the pixels of one colour inside an area; empty when none.
inline Rect boundsOf(const MemorySurface& surface, const Rect& area, Color color) {
    Rect found;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (surface.pixel(x, y) == color) found = found.unite(Rect{x, y, x + 1, y + 1});
        }
    }
    return found;
}

// The dialog font (8-point MS Sans Serif at 96 dpi) and its bold caption
// variant, opened once for the process.
inline const Font& dialogFont(FontWeight weight = FontWeight::Normal) {
    static std::unique_ptr<Font> fonts[2];
    std::unique_ptr<Font>& font = fonts[weight == FontWeight::Bold ? 1 : 0];
    if (!font) {
        std::string error;
        font = Font::open(FontRequest{"MS Sans Serif", 8, 96, weight}, error);
        if (!font) {
            ADD_FAILURE() << "no dialog font: " << error;
            std::abort();
        }
    }
    return *font;
}

}  // namespace platform::look
