// Pixmap surfaces draw in the X server what memory surfaces draw in memory:
// the same operations on both must leave the same pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/backend/memory_surface.h"
#include "platform/x11/pixmap_surface.h"
#include "x11_connection_test.h"

namespace {

using platform::Color;
using platform::Image;
using platform::Mask;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Surface;

// Rectangles here are left, top, right, bottom with the last two exclusive, so columns run 0 to 36
// and rows 0 to 22. The drawings below rely on this size for which of their edges fall off the
// surface; changing it changes what they cover.
constexpr Size surfaceSize{37, 23};

// A picture with no two neighbouring pixels alike, so a copy that lands a
// pixel off shows.
Image gradient(Size size) {
    // Pixels are appended row by row, so y must stay the outer loop. The colour depends on the
    // position alone: (1, 0) is 0x070005 and (0, 1) is 0x000B05, whatever the size of the image.
    Image image{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            image.pixels.push_back(static_cast<Color>(((x * 7) << 16) | ((y * 11) << 8) | ((x + y) * 5 % 256)));
        }
    }
    return image;
}

// Sets one pixel in three, moving the pattern one column left every two rows: x = 0, 3, 6 in rows
// 0 and 1, then x = 2, 5, 8 in rows 2 and 3. The unset pixels show whether a masked fill leaves
// the picture beneath alone.
Mask checkerMask(Size size) {
    Mask mask{size, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) mask.bits.push_back(static_cast<uint8_t>((x + y / 2) % 3 == 0));
    }
    return mask;
}

// One operation, run once on pixmap surfaces and once on memory surfaces, so it may use nothing
// but the Surface interface. The name goes into the failure message.
struct Drawing {
    const char* name;
    std::function<void(Surface& surface, Surface& other)> draw;
};

const Drawing drawings[] = {
    {"a fill inside",
     [](Surface& s, Surface&) {
         s.fill({3, 4, 20, 10}, 0x123456);
     }},
    {"a fill over every edge",
     [](Surface& s, Surface&) {
         s.fill({-5, -5, 100, 100}, 0xABCDEF);
     }},
    {"an empty fill",
     [](Surface& s, Surface&) {
         // Left equals right, so the rectangle has no width and no white may appear.
         s.fill({10, 10, 10, 20}, 0xFFFFFF);
     }},
    {"a copy downwards onto itself",
     [](Surface& s, Surface&) {
         // Rows 0 to 17 go to rows 5 to 22. Rows 5 to 17 are both source and destination, so a
         // copy that overwrites them before reading them gives a wrong picture. The next two
         // drawings overlap in other directions.
         s.copyWithin({0, 0, 37, 18}, {0, 5});
     }},
    {"a copy upwards onto itself",
     [](Surface& s, Surface&) {
         s.copyWithin({0, 5, 37, 23}, {0, 0});
     }},
    {"a copy rightwards onto itself",
     [](Surface& s, Surface&) {
         s.copyWithin({0, 0, 30, 23}, {3, 0});
     }},
    {"a copy from beyond the top",
     [](Surface& s, Surface&) {
         // Source row 0 is the seventh row of the rectangle, so it belongs at row 8 of the
         // destination, not at row 2. Cutting the source without moving the destination along
         // would show here.
         s.copyWithin({4, -6, 12, 10}, {20, 2});
     }},
    {"a copy to beyond the bottom right",
     [](Surface& s, Surface&) {
         // Only 7 columns and 8 rows of the 20 by 20 block fit.
         s.copyWithin({0, 0, 20, 20}, {30, 15});
     }},
    {"a copy to a negative place",
     [](Surface& s, Surface&) {
         s.copyWithin({10, 10, 30, 20}, {-4, -3});
     }},
    {"a copy from another surface",
     [](Surface& s, Surface& o) {
         s.copyFrom(o, {2, 3, 30, 20}, {5, 1});
     }},
    {"a copy from beyond another surface",
     [](Surface& s, Surface& o) {
         // The source overhangs on the left, right and bottom: its column 0 belongs at column 3,
         // and only its rows 15 to 22 exist.
         s.copyFrom(o, {-3, 15, 50, 40}, {0, 0});
     }},
    {"an image put partly off the surface",
     [](Surface& s, Surface&) {
         // Image columns 6 to 19 land on columns 0 to 13, and 5 of the 9 rows fit.
         s.putImage(gradient({20, 9}), {-6, 18});
     }},
    {"a mask clipped",
     [](Surface& s, Surface&) {
         s.fillMask(checkerMask({25, 15}), {5, 3}, 0x00FF80, {8, 0, 22, 12});
     }},
    {"a mask over the edge",
     [](Surface& s, Surface&) {
         // The clip is larger than the surface, so the surface's own edges must cut the mask to 17
         // columns by 8 rows.
         s.fillMask(checkerMask({25, 15}), {20, 15}, 0xFF0080, {0, 0, 99, 99});
     }},
};

// The pictures every drawing starts from, on the surface and the other one.
void paintStart(Surface& surface, Surface& other) {
    surface.putImage(gradient(surfaceSize), {0, 0});
    // The shift makes pixel (0, 0) here hold the gradient's (2, 1), so a copy taken from the wrong
    // surface shows. At 40 by 30 the image still covers the whole surface.
    other.putImage(gradient({40, 30}), {-2, -1});
}

class e2ePixmapSurface : public e2e::X11ConnectionTest {
  protected:
    void SetUp() override {
        X11ConnectionTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so without this check the code
        // below would go on with a connection that failed to set up.
        if (HasFatalFailure()) return;
        const std::shared_ptr<platform::x11::X11Display>& display = connection_;
        format_ = std::make_shared<platform::x11::ScreenFormat>(
            platform::x11::ScreenFormat{display, display->get(), display->root(), display->depth(), display->visual(),
                                        platform::x11::PixelFormat(*display->visual())});
    }

    std::shared_ptr<platform::x11::ScreenFormat> format_;
};

TEST_F(e2ePixmapSurface, StartsBlack) {
    // X leaves the contents of a new pixmap undefined, so the black has to come from the surface
    // itself.
    platform::x11::PixmapSurface surface(format_, surfaceSize);
    Image pixels = surface.read(Rect::fromSize({}, surfaceSize));
    EXPECT_EQ(pixels.size, surfaceSize);
    EXPECT_EQ(std::count(pixels.pixels.begin(), pixels.pixels.end(), 0u), surfaceSize.width * surfaceSize.height);
}

TEST_F(e2ePixmapSurface, DrawsAsAMemorySurfaceDoes) {
    for (const Drawing& drawing : drawings) {
        // Fresh surfaces for each drawing keep a fault in one from spoiling the next. The whole
        // surface is compared, so pixels the drawing should have left alone count too.
        platform::x11::PixmapSurface pixmap(format_, surfaceSize), pixmapOther(format_, surfaceSize);
        platform::MemorySurface memory(surfaceSize), memoryOther(surfaceSize);
        paintStart(pixmap, pixmapOther);
        paintStart(memory, memoryOther);
        drawing.draw(pixmap, pixmapOther);
        drawing.draw(memory, memoryOther);
        const Rect all = Rect::fromSize({}, surfaceSize);
        EXPECT_EQ(pixmap.read(all).pixels, memory.read(all).pixels) << drawing.name;
    }
}

TEST_F(e2ePixmapSurface, DrawsStraightOnAWindowWhatItWouldDrawOnItsPixmap) {
    Display* display = format_->display;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // With no background the server paints nothing of its own into the window, and
    // override-redirect keeps a window manager from moving or framing it.
    attributes.background_pixmap = None;
    platform::lock::UniqueWindow window(
        display, XCreateWindow(display, format_->root, 0, 0, static_cast<unsigned>(surfaceSize.width),
                               static_cast<unsigned>(surfaceSize.height), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes));
    // An unmapped window keeps nothing that is drawn on it, so it has to be on the screen before
    // the loop starts.
    XMapRaised(display, window.get());
    XGCValues values{};
    // Otherwise copies made with this GC would queue exposure events that nothing here reads.
    values.graphics_exposures = False;
    platform::lock::UniqueGC gc(display, XCreateGC(display, window.get(), GCGraphicsExposures, &values));
    const Rect all = Rect::fromSize({}, surfaceSize);
    for (const Drawing& drawing : drawings) {
        platform::x11::PixmapSurface surface(format_, surfaceSize), other(format_, surfaceSize);
        platform::MemorySurface memory(surfaceSize), memoryOther(surfaceSize);
        paintStart(surface, other);
        paintStart(memory, memoryOther);
        // The window shows the surface, then the drawing moves onto it and,
        // after the drawing, back into the pixmap.
        surface.copyTo(window.get(), gc.get(), all, {0, 0});
        surface.drawOnWindow(window.get());
        drawing.draw(surface, other);
        drawing.draw(memory, memoryOther);
        EXPECT_EQ(surface.read(all).pixels, memory.read(all).pixels) << drawing.name << ", on the window";
        // The second comparison fails if what was drawn on the window is not carried over into the
        // pixmap.
        surface.drawOnPixmap(platform::x11::PixmapSurface::Handover::CopyWindow);
        EXPECT_EQ(surface.read(all).pixels, memory.read(all).pixels) << drawing.name << ", back in the pixmap";
    }
}

TEST_F(e2ePixmapSurface, CapturesTheScreenWholeOrInPart) {
    e2e::TestClient client(server_.name());
    Image desktop{Size{640, 480}, {}};
    for (int y = 0; y < 480; ++y) {
        // The constant blue keeps every desktop pixel from being black, so an area that was not
        // captured cannot pass for one that was.
        for (int x = 0; x < 640; ++x)
            desktop.pixels.push_back(static_cast<Color>((x % 256) << 16 | (y % 256) << 8 | 77));
    }
    client.paintRoot(desktop);
    struct Case {
        const char* name;
        Rect area;  // of the screen
        Point destination;
    };
    const Case cases[] = {
        // A copy over all of the surface may wait; what it shows is the same.
        {"over the whole surface", Rect::fromSize({100, 50}, surfaceSize), {0, 0}},
        {"over part of it", Rect::fromSize({200, 70}, {10, 8}), {4, 6}},
    };
    for (const Case& c : cases) {
        platform::x11::PixmapSurface surface(format_, surfaceSize);
        surface.capture(c.area, c.destination);
        platform::MemorySurface memory(surfaceSize);
        platform::MemorySurface screen(Size{640, 480});
        screen.putImage(desktop, {0, 0});
        // The expected picture is the same copy made in memory. In the second case only columns 4
        // to 13 and rows 6 to 13 are covered, and the rest must stay as in a new surface.
        memory.copyFrom(screen, c.area, c.destination);
        const Rect all = Rect::fromSize({}, surfaceSize);
        EXPECT_EQ(surface.read(all).pixels, memory.read(all).pixels) << c.name;
    }
}

TEST_F(e2ePixmapSurface, ReadsBackOnlyWhatLiesOnTheSurface) {
    platform::x11::PixmapSurface surface(format_, surfaceSize);
    surface.putImage(gradient(surfaceSize), {0, 0});
    Image part = surface.read({30, 20, 50, 50});
    // From (30, 20) there are 37 - 30 = 7 columns and 23 - 20 = 3 rows left; the image shrinks to
    // them instead of being padded.
    EXPECT_EQ(part.size, (Size{7, 3}));
    EXPECT_EQ(part.at(0, 0), gradient(surfaceSize).at(30, 20));
    // Column 40 is past the last one, 36, so nothing is left to read and the result is an empty
    // image.
    EXPECT_TRUE(surface.read({40, 0, 50, 10}).pixels.empty());
}

}  // namespace
