// The program's own request buffer on Xlib's connection: its requests reach
// the server among Xlib's in the order they were made, and the errors they
// cause reach Xlib's error handler naming the request that failed, however
// many requests without a reply came before.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/lock/x_resources.h"
#include "platform/x11/turn_flush.h"
#include "x11_connection_test.h"

namespace {

std::optional<XErrorEvent> lastError;

int keepError(Display*, XErrorEvent* error) {
    lastError = *error;
    return 0;
}

class e2eRequestBuffer : public e2e::X11ConnectionTest {
  protected:
    void SetUp() override {
        X11ConnectionTest::SetUp();
        if (HasFatalFailure()) return;
        lastError.reset();
        XSetErrorHandler(keepError);
    }
};

TEST_F(e2eRequestBuffer, AnErrorNamesItsRequestAfterMoreRequestsThanSixteenBitsCount) {
    Display* display = connection_->get();
    const ::Window root = connection_->root();
    const auto depth = static_cast<unsigned>(connection_->depth());
    XGCValues values{};
    values.graphics_exposures = False;
    platform::lock::UniqueGC gc(display, XCreateGC(display, root, GCGraphicsExposures, &values));
    platform::lock::UniquePixmap pixmap(display, XCreatePixmap(display, root, 1, 1, depth));
    const Pixmap gone = XCreatePixmap(display, root, 1, 1, depth);
    XFreePixmap(display, gone);
    XSync(display, False);

    platform::x11::RequestBuffer& requests = connection_->requests();
    const xcb_gcontext_t gcontext = platform::x11::gcontextOf(gc.get());
    for (int i = 0; i < 3 * 65536; ++i) requests.fillRectangle(pixmap.get(), gcontext, {0, 0, 1, 1});
    requests.fillRectangle(gone, gcontext, {0, 0, 1, 1});
    platform::x11::TurnFlush flush(*connection_);
    (void)flush.flush();
    XSync(display, False);

    ASSERT_TRUE(lastError.has_value());
    EXPECT_EQ(lastError->error_code, BadDrawable);
    EXPECT_EQ(lastError->request_code, 70);  // PolyFillRectangle
    // The failed fill went just before the sync's own request.
    EXPECT_EQ(lastError->serial, NextRequest(display) - 2);
}

}  // namespace
