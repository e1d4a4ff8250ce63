/*
 * Copies the pixels of one output into an Image, blocking until the compositor has answered.
 * captureOutput asks for a screencopy frame and hands its listener a Capture; the handlers choose
 * a buffer, ask for the copy into it and set ready or failed, while captureOutput dispatches
 * events until one of the two is set. Only then are the rows read out of shared memory, turned
 * upright and brought to one colour order.
 */
#include "platform/wayland/output_capture.h"

#include <memory>
#include <utility>

#include "platform/wayland/shm_buffer.h"

namespace platform::wayland {

namespace {

// Lives on the stack of captureOutput, and the frame's events write into it through a plain
// pointer. The frame therefore has to be destroyed before this goes out of scope.
struct Capture {
    WaylandConnection* connection = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    uint32_t format = 0;
    bool swapRedAndBlue = false;
    bool upsideDown = false;
    // A frame may be copied once; the protocol treats a second request as an error.
    bool copyAsked = false;
    bool ready = false;
    bool failed = false;
    std::string error;
};

// The compositor's shared-memory formats that are 32-bit pixels this backend reads.
std::optional<bool> swapsRedAndBlue(uint32_t format) {
    switch (format) {
        case WL_SHM_FORMAT_XRGB8888:
        case WL_SHM_FORMAT_ARGB8888: return false;
        case WL_SHM_FORMAT_XBGR8888:
        case WL_SHM_FORMAT_ABGR8888: return true;
        // No value means the format cannot be read, which is not the same as false, a readable
        // format whose colours are already in order.
        default: return std::nullopt;
    }
}

// Reached from onBuffer or onBufferDone, depending on the protocol version. Without a buffer it
// asks for nothing.
void askForCopy(Capture& capture) {
    if (capture.copyAsked || !capture.buffer) return;
    capture.copyAsked = true;
    zwlr_screencopy_frame_v1_copy(capture.frame, capture.buffer->buffer());
}

void onBuffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
    auto& capture = *static_cast<Capture*>(data);
    // The compositor may offer several; the first one this backend reads is taken.
    if (capture.buffer) return;
    const std::optional<bool> swap = swapsRedAndBlue(format);
    if (!swap) return;
    capture.format = format;
    capture.swapRedAndBlue = *swap;
    // Size, format and stride are passed on just as offered, since the compositor refuses a copy
    // into a buffer that differs from its offer.
    capture.buffer = ShmBuffer::create(capture.connection->shm, {static_cast<int>(width), static_cast<int>(height)},
                                       format, static_cast<int>(stride), capture.error);
    // Before version 3 the buffer event is the last word on buffers.
    if (zwlr_screencopy_frame_v1_get_version(frame) < 3) askForCopy(capture);
}

void onFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Capture*>(data)->upsideDown = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    static_cast<Capture*>(data)->ready = true;
}

void onFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Capture*>(data)->failed = true;
}

void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}

void onDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}

void onBufferDone(void* data, zwlr_screencopy_frame_v1*) {
    auto& capture = *static_cast<Capture*>(data);
    // Either no offer had a readable format or the buffer could not be made; in the second case
    // the reason already in error is kept.
    if (!capture.buffer) {
        if (capture.error.empty()) capture.error = "the compositor offers no 32-bit shared-memory format";
        capture.failed = true;
        return;
    }
    askForCopy(capture);
}

}  // namespace

// Writes `error` only when it returns nothing.
std::optional<Image> captureOutput(WaylandConnection& connection, const Output& output, std::string& error) {
    if (connection.screencopy == nullptr) {
        error = "the compositor offers no screen copy (zwlr_screencopy_manager_v1)";
        return std::nullopt;
    }
    Capture capture;
    capture.connection = &connection;
    // The pointer is left out where the compositor can leave it out.
    capture.frame = zwlr_screencopy_manager_v1_capture_output(connection.screencopy, 0, output.output);
    static const zwlr_screencopy_frame_v1_listener listener = {onBuffer, onFlags,  onReady,     onFailed,
                                                               onDamage, onDmabuf, onBufferDone};
    zwlr_screencopy_frame_v1_add_listener(capture.frame, &listener, &capture);
    // Dispatching also sends the requests queued so far, so no flush is needed before the loop. It
    // serves the whole default queue: listeners of other objects can run before this returns.
    while (!capture.ready && !capture.failed) {
        if (wl_display_dispatch(connection.display()) < 0) {
            capture.failed = true;
            capture.error = "the connection failed: " + connection.failure();
        }
    }
    // Destroyed ahead of both returns, so that no later event can reach the Capture.
    zwlr_screencopy_frame_v1_destroy(capture.frame);
    if (!capture.ready || !capture.buffer) {
        error = "the compositor did not copy the output " + output.name +
                (capture.error.empty() ? std::string() : " (" + capture.error + ")");
        return std::nullopt;
    }

    Image picture;
    picture.size = capture.buffer->size();
    picture.pixels.resize(static_cast<size_t>(picture.size.width) * picture.size.height);
    for (int y = 0; y < picture.size.height; ++y) {
        // Rows of an inverted frame are read from the bottom: at a height of 1080, row 0 of the
        // picture comes from row 1079 of the buffer.
        const uint32_t* from = capture.buffer->row(capture.upsideDown ? picture.size.height - 1 - y : y);
        Color* to = &picture.pixels[static_cast<size_t>(y) * picture.size.width];
        for (int x = 0; x < picture.size.width; ++x) {
            const uint32_t pixel = from[x];
            // The top byte is dropped either way. 0xFF112233 becomes 0x332211 when red and blue
            // are swapped, and 0x112233 when they are not.
            to[x] = capture.swapRedAndBlue ? ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF)
                                           : pixel & 0xFFFFFF;
        }
    }
    return picture;
}

}  // namespace platform::wayland
