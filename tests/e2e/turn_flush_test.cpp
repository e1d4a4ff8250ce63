// The flush at the end of a turn sends what was drawn through Xlib and
// through the request buffer alike, and what the server sent meanwhile is never left in a
// queue that poll() does not see.
#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <memory>

#include "platform/lock/x_resources.h"
#include "platform/x11/turn_flush.h"
#include "x11_connection_test.h"

namespace {

using platform::Rect;

// Read back by allDrawn(): a new pixmap's contents are undefined, so only an exact match on every
// pixel shows that the drawing arrived. The screen's depth must hold the whole value, or the pixel
// read back differs.
constexpr unsigned long drawnPixel = 0x123456;

struct Drawing {
    const char* name;
    std::function<void(platform::x11::X11Display& connection, Pixmap pixmap, GC gc)> draw;
};

// Nothing is flushed here: the requests stay in Xlib's output buffer until something sends it.
// Xlib also caches the GC and sends a foreground change only when its cached value differs, so
// both ways of drawing must set the same pixel on the GC they share.
void fillThroughXlib(platform::x11::X11Display& connection, Pixmap pixmap, GC gc, const Rect& area) {
    Display* display = connection.get();
    XSetForeground(display, gc, drawnPixel);
    XFillRectangle(display, pixmap, gc, area.left, area.top, static_cast<unsigned>(area.width()),
                   static_cast<unsigned>(area.height()));
}

void fillThroughTheBuffer(platform::x11::X11Display& connection, Pixmap pixmap, GC gc, const Rect& area) {
    connection.requests().setForeground(platform::x11::gcontextOf(gc), drawnPixel);
    connection.requests().fillRectangle(pixmap, platform::x11::gcontextOf(gc), area);
}

constexpr Rect whole{0, 0, 4, 4};
// The right edge is exclusive: left covers x 0 and 1, right covers 2 and 3. Together they fill all
// 16 pixels, so losing either half leaves 8 that fail the check.
constexpr Rect left{0, 0, 2, 4};
constexpr Rect right{2, 0, 4, 4};

const Drawing drawings[] = {
    {"through the buffer",
     [](platform::x11::X11Display& c, Pixmap p, GC gc) { fillThroughTheBuffer(c, p, gc, whole); }},
    {"through Xlib", [](platform::x11::X11Display& c, Pixmap p, GC gc) { fillThroughXlib(c, p, gc, whole); }},
    {"through Xlib, then the buffer",
     [](platform::x11::X11Display& c, Pixmap p, GC gc) {
         fillThroughXlib(c, p, gc, left);
         fillThroughTheBuffer(c, p, gc, right);
     }},
    {"through the buffer, then Xlib",
     [](platform::x11::X11Display& c, Pixmap p, GC gc) {
         fillThroughTheBuffer(c, p, gc, left);
         fillThroughXlib(c, p, gc, right);
     }},
};

// Looks at the socket alone, without waiting: events Xlib has already read into its queue do not
// count. A hangup or an error counts as readable too.
bool readable(Display* display) {
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}

class e2eTurnFlush : public e2e::X11ConnectionTest {
  protected:
    void SetUp() override {
        X11ConnectionTest::SetUp();
        // A fatal failure in the base returns only from the base's SetUp(), so it has to be
        // checked before server_ is used.
        if (HasFatalFailure()) return;
        client_ = std::make_unique<e2e::TestClient>(server_.name());
        ASSERT_TRUE(client_->connected());
    }

    // Every pixel of `pixmap` as the test's own client reads it.
    bool allDrawn(Pixmap pixmap) {
        // Asked over the second connection, so that reading the pixels cannot itself push out what
        // the tested connection still holds back.
        platform::lock::UniqueImage image(XGetImage(client_->display(), pixmap, 0, 0,
                                                    static_cast<unsigned>(whole.right),
                                                    static_cast<unsigned>(whole.bottom), AllPlanes, ZPixmap));
        if (!image) return false;
        for (int y = 0; y < whole.bottom; ++y) {
            for (int x = 0; x < whole.right; ++x) {
                if (XGetPixel(image.get(), x, y) != drawnPixel) return false;
            }
        }
        return true;
    }

    std::unique_ptr<e2e::TestClient> client_;
};

TEST_F(e2eTurnFlush, SendsTheDrawingAndLeavesNoEventUnseen) {
    Display* display = connection_->get();
    const ::Window root = connection_->root();
    // Events for a window of the program's, sent by the other client.
    const ::Window window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XGCValues values{};
    values.graphics_exposures = False;
    platform::lock::UniqueGC gc(display, XCreateGC(display, root, GCGraphicsExposures, &values));
    platform::x11::TurnFlush flush(*connection_);
    // The server keeps no order between two connections: the round trip makes the window exist
    // before the other client names it.
    XSync(display, False);
    flush.takeIn();

    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        platform::lock::UniquePixmap pixmap(
            display, XCreatePixmap(display, root, static_cast<unsigned>(whole.right),
                                   static_cast<unsigned>(whole.bottom), static_cast<unsigned>(connection_->depth())));
        XSync(display, False);
        flush.takeIn();
        ASSERT_FALSE(flush.flush()) << "nothing came in since the last read";

        // The event waits on the connection before the turn's drawing goes.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        // With an empty event mask the server sends the event to the client that created the
        // window, here the tested connection.
        XSendEvent(client_->display(), window, False, NoEventMask, &event);
        // Once this returns, the server has handled the send, so the event precedes the drawing.
        XSync(client_->display(), False);
        drawing.draw(*connection_, pixmap.get(), gc.get());

        const bool mustRead = flush.flush();
        // Either flush() reports events already read into the queue, or the socket still wakes
        // poll().
        EXPECT_TRUE(mustRead || readable(display)) << "an event waits where nothing wakes the program";
        EXPECT_TRUE(e2e::eventually([&] { return allDrawn(pixmap.get()); }, e2e::watchdog));

        flush.takeIn();
        // QLength reads nothing from the socket. It also guards XNextEvent, which would block on
        // an empty queue.
        ASSERT_EQ(QLength(display), 1);
        XEvent received;
        XNextEvent(display, &received);
        EXPECT_EQ(received.type, ClientMessage);
    }
    XDestroyWindow(display, window);
}

}  // namespace
