/*
 * Checks a screenshot against the picture it should show after columns have sunk. sunkPictureFault
 * measures each column's depth from the shot itself, then hands the depths to sinkMismatch, which
 * compares every pixel until one differs. Both return an empty string for a match and a readable
 * reason otherwise.
 */
#include "tests/support/sunk_picture.h"

#include <cstdio>
#include <string>

namespace testing_support {

std::string sinkMismatch(const platform::Image& screen, const platform::Image& picture,
                         const std::vector<int>& sunkPerColumn, int columnWidth) {
    if (!(screen.size == picture.size)) return "the screen and the picture differ in size";
    for (int x = 0; x < screen.size.width; ++x) {
        // Before the first slide there are no columns yet, and nothing has sunk.
        const size_t column = columnWidth > 0 ? static_cast<size_t>(x / columnWidth) : sunkPerColumn.size();
        // Columns beyond the end of the list count as not sunk.
        const int sunk = column < sunkPerColumn.size() ? sunkPerColumn[column] : 0;
        for (int y = 0; y < screen.size.height; ++y) {
            // With 10 rows sunk, row 25 must show the picture's row 15.
            const platform::Color expected = y < sunk ? 0x000000 : picture.at(x, y - sunk);
            if (screen.at(x, y) != expected) {
                char text[160];
                std::snprintf(text, sizeof text, "pixel (%d, %d) of column %zu is %06X, expected %06X (sunk %d)", x, y,
                              column, screen.at(x, y), expected, sunk);
                return text;
            }
        }
    }
    return "";
}

std::string sunkPictureFault(const platform::Image& shot, const platform::Image& picture, int fewestSlides) {
    if (shot.pixels.empty()) return "no screenshot";
    // Rounded up, so a width of 640 gives 8 and 81 gives 2; any width above zero gives at least 1,
    // which keeps the loop below moving.
    const int columnWidth = (shot.size.width + 79) / 80;
    std::vector<int> sunk;
    int slides = 0;
    for (int x = 0; x < shot.size.width; x += columnWidth) {
        int black = 0;
        while (black < shot.size.height && shot.at(x, black) == 0) ++black;
        if (black == shot.size.height) return "column " + std::to_string(sunk.size()) + " is all black";
        sunk.push_back(black);
        // A slide is 5 rows: 15 black rows count as 3.
        slides += black / 5;
    }
    if (slides < fewestSlides) return "only " + std::to_string(slides) + " slides shown";
    return sinkMismatch(shot, picture, sunk, columnWidth);
}

}  // namespace testing_support
