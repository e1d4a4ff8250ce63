// What the drawing calls make known to be black, on a surface 4x6: never
// more than was painted black.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/black_from_top.h"

using platform::BlackFromTop;
using platform::Point;
using platform::Rect;

// An expected false speaks of what is known, not of what was painted: a case may end with a black
// surface and still expect false. No case may expect true while a pixel is unpainted or not black.
TEST(BlackFromTop, KnowsBlackOnlyWherePaintedSoFromTheTopDown) {
    struct Case {
        const char* name;
        std::function<void(BlackFromTop&)> draw;
        bool allBlack;
    };
    const Rect whole{0, 0, 4, 6};
    const Case cases[] = {
        {"nothing drawn", [](BlackFromTop&) {}, false},
        {"the whole surface black", [&](BlackFromTop& b) { b.filled(whole, 0); }, true},
        {"white, then black", [&](BlackFromTop& b) { b.filled(whole, 0xFFFFFF); b.filled(whole, 0); }, true},
        {"black, then one white pixel", [&](BlackFromTop& b) { b.filled(whole, 0); b.filled({3, 5, 4, 6}, 1); }, false},
        {"black from row 1 down: row 0 is unknown", [](BlackFromTop& b) { b.filled({0, 1, 4, 6}, 0); }, false},
        {"black in two bands that meet", [](BlackFromTop& b) {
             // The right and bottom edges lie outside a rectangle, so this fill takes rows 0 to 2,
             // the next takes rows 3 to 5, and no gap is left.
             b.filled({0, 0, 4, 3}, 0);
             b.filled({0, 3, 4, 6}, 0);
         }, true},
        {"the bottom band first: it is not known from the top", [](BlackFromTop& b) {
             b.filled({0, 3, 4, 6}, 0);
             b.filled({0, 0, 4, 3}, 0);
         }, false},
        {"column slides: copy down, fill the gap, as the saver does", [](BlackFromTop& b) {
             // With offset 3, rows 0 to 2 are copied to row 3 while still unknown, then filled.
             // With offset 6 the source is empty (top 3, bottom 3) and the fill of rows 3 to 5
             // completes the surface.
             for (int offset = 3; offset <= 6; offset += 3) {
                 b.copiedWithin({0, offset - 3, 4, 6 - 3}, {0, offset});
                 b.filled({0, offset - 3, 4, offset}, 0);
             }
         }, true},
        {"bands across each other's edges", [](BlackFromTop& b) {
             b.filled({0, 0, 3, 6}, 0);
             b.filled({2, 0, 4, 6}, 0);
         }, true},
        {"a band inside a black one made unknown, then only part of it black", [&](BlackFromTop& b) {
             b.filled(whole, 0);
             // Row 0 of columns 1 and 2 becomes unknown. The next fill restores column 1 only, so
             // the single pixel at column 2, row 0 decides the answer.
             b.overwritten({1, 0, 3, 1});
             b.filled({1, 0, 2, 6}, 0);
         }, false},
        {"a picture copied over the black", [&](BlackFromTop& b) {
             b.filled(whole, 0);
             b.overwritten({1, 2, 2, 3});
         }, false},
        {"black copied down over black", [](BlackFromTop& b) {
             b.filled({0, 0, 4, 3}, 0);
             b.copiedWithin({0, 0, 4, 3}, {0, 3});
         }, true},
        {"half black copied down: the lower half of the copy is unknown", [](BlackFromTop& b) {
             b.filled({0, 0, 4, 4}, 0);
             // Source rows 2 and 3 are black, row 4 is unknown. They land on rows 3 to 5, which
             // leaves row 5 unknown.
             b.copiedWithin({0, 2, 4, 5}, {0, 3});
         }, false},
        {"black copied sideways onto unknown columns", [](BlackFromTop& b) {
             b.filled({0, 0, 2, 6}, 0);
             b.copiedWithin({0, 0, 2, 6}, {2, 0});
         }, true},
        {"unknown copied sideways onto black columns", [](BlackFromTop& b) {
             b.filled({2, 0, 4, 6}, 0);
             // Columns 2 and 3 must lose their black here; if they kept it, the last fill would
             // make the whole surface count as black.
             b.copiedWithin({0, 0, 2, 6}, {2, 0});
             b.filled({0, 0, 2, 6}, 0);
         }, false},
    };
    for (const Case& c : cases) {
        BlackFromTop black({4, 6});
        c.draw(black);
        EXPECT_EQ(black.allBlack(), c.allBlack) << c.name;
    }
}
