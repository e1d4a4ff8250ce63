#include "platform/lock/composite_overlay.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/composite.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::lock {

namespace {

// The overlay window came with version 0.3.
constexpr uint32_t versionMajor = 0;
constexpr uint32_t versionMinor = 3;

struct WindowRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t window;
};

struct VersionRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t clientMajor;
    uint32_t clientMinor;
};

struct OverlayReply {
    uint8_t responseType;
    uint8_t pad;
    uint16_t sequence;
    uint32_t length;
    uint32_t overlay;
};

// What the server does with a request: answer it, the answer being waited
// for or dropped unread (with any error), or not answer it at all.
enum class Answer { Awaited, Dropped, Never };

// Sends one request of the extension; xcb fills in its length. The
// sequence number it went out with, 0 once the connection is broken.
template <typename Request>
unsigned send(Display* display, Request request, Answer answer) {
    static_assert(sizeof(Request) % 4 == 0);
    // xcb may write in the two parts before the request's own.
    iovec parts[3] = {{}, {}, {&request, sizeof request}};
    const xcb_protocol_request_t about{1, nullptr, request.major, static_cast<uint8_t>(answer == Answer::Never)};
    const int flags = answer == Answer::Awaited   ? XCB_REQUEST_CHECKED
                      : answer == Answer::Dropped ? XCB_REQUEST_CHECKED | XCB_REQUEST_DISCARD_REPLY
                                                  : 0;
    return xcb_send_request(XGetXCBConnection(display), flags, parts + 2, &about);
}

}  // namespace

CompositeExtension::CompositeExtension(Display* display)
    : display_(display),
      asked_(xcb_query_extension(XGetXCBConnection(display), std::strlen(COMPOSITE_NAME), COMPOSITE_NAME).sequence) {}

CompositeExtension::~CompositeExtension() {
    if (asked_ != 0) xcb_discard_reply(XGetXCBConnection(display_), asked_);
}

uint8_t CompositeExtension::opcode() {
    if (asked_ == 0) return opcode_;
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(XGetXCBConnection(display_), xcb_query_extension_cookie_t{asked_}, nullptr);
    asked_ = 0;
    if (reply != nullptr && reply->present) opcode_ = reply->major_opcode;
    std::free(reply);
    return opcode_;
}

unsigned askOverlayWindow(Display* display, uint8_t opcode, ::Window root) {
    if (opcode == 0) return 0;
    // The version the program speaks goes first, as the extension expects;
    // its answer is not needed: a server before 0.3 refuses the overlay.
    send(display, VersionRequest{opcode, X_CompositeQueryVersion, 0, versionMajor, versionMinor}, Answer::Dropped);
    return send(display, WindowRequest{opcode, X_CompositeGetOverlayWindow, 0, static_cast<uint32_t>(root)},
                Answer::Awaited);
}

OverlayWindow overlayWindowAnswer(Display* display, uint8_t opcode, ::Window root, unsigned asked) {
    if (asked == 0) return {};
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(XGetXCBConnection(display), asked, &error);
    std::free(error);
    if (reply == nullptr) return {};
    OverlayReply answer{};
    std::memcpy(&answer, reply, sizeof answer);
    std::free(reply);
    return {display, opcode, root, answer.overlay};
}

OverlayWindow::OverlayWindow(Display* display, uint8_t opcode, ::Window root, ::Window window)
    : display_(display), opcode_(opcode), root_(root), window_(window) {}

OverlayWindow::~OverlayWindow() {
    release();
}

OverlayWindow::OverlayWindow(OverlayWindow&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)),
      opcode_(other.opcode_),
      root_(other.root_),
      window_(std::exchange(other.window_, None)) {}

OverlayWindow& OverlayWindow::operator=(OverlayWindow&& other) noexcept {
    if (this != &other) {
        release();
        display_ = std::exchange(other.display_, nullptr);
        opcode_ = other.opcode_;
        root_ = other.root_;
        window_ = std::exchange(other.window_, None);
    }
    return *this;
}

void OverlayWindow::release() {
    if (display_ == nullptr || window_ == None) return;
    // An error would reach Xlib's handler, with the events.
    send(display_, WindowRequest{opcode_, X_CompositeReleaseOverlayWindow, 0, static_cast<uint32_t>(root_)},
         Answer::Never);
    window_ = None;
}

}  // namespace platform::lock
