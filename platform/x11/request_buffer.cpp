/*
 * Writes core X requests as bytes into its own buffer and passes them to xcb together. The drawing
 * methods build requests in wire format and copy them where place() points. To do so place() takes
 * over xcb's socket through hold() and counts sequence numbers itself, because xcb learns of the
 * requests only when send() writes them. Sending happens when the buffer is full, when send() is
 * called, or when xcb wants the socket back through giveBack().
 */
#include "platform/x11/request_buffer.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>

namespace platform::x11 {

namespace {

// The core protocol lets a request be as long as the server says, and every
// server takes at least 16 KiB: 2,046 rectangles after the header.
constexpr size_t rectanglesPerRequest = 2046;
// Without a reply the server's 16-bit sequence numbers would wrap unseen.
constexpr uint64_t mostUnanswered = 65535;

// The protocol counts length in units of 4 bytes, header included: a 12-byte fill header with one
// 8-byte rectangle gives 5.
template <typename Request>
uint16_t lengthOf(size_t extraBytes = 0) {
    return static_cast<uint16_t>((sizeof(Request) + extraBytes) / 4);
}

}  // namespace

xcb_gcontext_t gcontextOf(GC gc) {
    return static_cast<xcb_gcontext_t>(XGContextFromGC(gc));
}

RequestBuffer::RequestBuffer(xcb_connection_t* xcb) : xcb_(xcb) {
    unawaited_.reserve(2);
}

bool RequestBuffer::hold() {
    if (broken_) return false;
    uint64_t sent = 0;
    // xcb reports the number of the last request sent, and counting goes on from there. It must be
    // read anew at each takeover, as others may have sent requests in between.
    if (!xcb_take_socket(xcb_, giveBack, this, 0, &sent)) {
        broken_ = true;
        return false;
    }
    holding_ = true;
    sequence_ = sent;
    return true;
}

// xcb calls this when other code needs the connection. Sending first keeps the buffered requests
// ahead of that code's, and holding_ turns false so that the next place() takes the socket again.
void RequestBuffer::giveBack(void* buffer) {
    auto* self = static_cast<RequestBuffer*>(buffer);
    self->send();
    self->holding_ = false;
}

// GetInputFocus is used for having a reply, not for its answer. Its number is kept so that send()
// can have the reply thrown away.
void RequestBuffer::placeAnswered() {
    const xcb_get_input_focus_request_t request{XCB_GET_INPUT_FOCUS, 0, lengthOf<xcb_get_input_focus_request_t>()};
    std::memcpy(bytes_.data() + used_, &request, sizeof request);
    used_ += sizeof request;
    ++requests_;
    answered_ = ++sequence_;
    unawaited_.push_back(answered_);
}

// Reserves space for one request and counts it, or returns null if the socket cannot be taken. The
// caller must fill the space before the next call, which may send the buffer.
uint8_t* RequestBuffer::place(size_t bytes) {
    // Room for the request, and for one with a reply that may go first.
    if (used_ + bytes + sizeof(xcb_get_input_focus_request_t) > bytes_.size()) send();
    if (!holding_ && !hold()) return nullptr;
    // With answered_ at 0 and sequence_ at 65534, the extra request becomes number 65535 and the
    // caller's 65536. Replies to other code's requests are not counted, so the extra one comes
    // early at worst.
    if (sequence_ + 1 - answered_ >= mostUnanswered) placeAnswered();
    uint8_t* at = bytes_.data() + used_;
    used_ += bytes;
    ++requests_;
    ++sequence_;
    return at;
}

bool RequestBuffer::send() {
    if (used_ == 0) return !broken_;
    iovec vector{bytes_.data(), used_};
    // The request count lets xcb move its own sequence number on past what was written here.
    if (!xcb_writev(xcb_, &vector, 1, requests_)) broken_ = true;
    used_ = 0;
    requests_ = 0;
    // Only after the write does xcb know these numbers. Undiscarded, the replies would pile up in
    // its queue, since nothing here reads them.
    for (const uint64_t sequence : unawaited_) xcb_discard_reply64(xcb_, sequence);
    unawaited_.clear();
    return !broken_;
}

// Coordinates travel as signed and sizes as unsigned 16-bit numbers, so callers must pass values
// that fit.
void RequestBuffer::copyArea(Drawable from, Drawable to, xcb_gcontext_t gc, const Rect& source, Point destination) {
    const xcb_copy_area_request_t request{XCB_COPY_AREA,
                                          0,
                                          lengthOf<xcb_copy_area_request_t>(),
                                          static_cast<xcb_drawable_t>(from),
                                          static_cast<xcb_drawable_t>(to),
                                          gc,
                                          static_cast<int16_t>(source.left),
                                          static_cast<int16_t>(source.top),
                                          static_cast<int16_t>(destination.x),
                                          static_cast<int16_t>(destination.y),
                                          static_cast<uint16_t>(source.width()),
                                          static_cast<uint16_t>(source.height())};
    if (uint8_t* at = place(sizeof request)) std::memcpy(at, &request, sizeof request);
}

void RequestBuffer::fillRectangle(Drawable target, xcb_gcontext_t gc, const Rect& area) {
    struct {
        xcb_poly_fill_rectangle_request_t header;
        xcb_rectangle_t rectangle;
    } request{{XCB_POLY_FILL_RECTANGLE, 0, lengthOf<xcb_poly_fill_rectangle_request_t>(sizeof(xcb_rectangle_t)),
               static_cast<xcb_drawable_t>(target), gc},
              {static_cast<int16_t>(area.left), static_cast<int16_t>(area.top), static_cast<uint16_t>(area.width()),
               static_cast<uint16_t>(area.height())}};
    // The struct is copied to the wire as it lies in memory, so padding between header and
    // rectangle would corrupt the request.
    static_assert(sizeof request == sizeof request.header + sizeof request.rectangle);
    if (uint8_t* at = place(sizeof request)) std::memcpy(at, &request, sizeof request);
}

void RequestBuffer::fillRectangles(Drawable target, xcb_gcontext_t gc, const std::vector<xcb_rectangle_t>& rectangles) {
    // Long lists are split in order: 5,000 rectangles go as 2,046, 2,046 and 908. An empty list
    // sends nothing.
    for (size_t first = 0; first < rectangles.size(); first += rectanglesPerRequest) {
        const size_t count = std::min(rectanglesPerRequest, rectangles.size() - first);
        const size_t bytes = count * sizeof(xcb_rectangle_t);
        const xcb_poly_fill_rectangle_request_t header{XCB_POLY_FILL_RECTANGLE, 0,
                                                       lengthOf<xcb_poly_fill_rectangle_request_t>(bytes),
                                                       static_cast<xcb_drawable_t>(target), gc};
        uint8_t* at = place(sizeof header + bytes);
        // The remaining rectangles are dropped; parts already placed stay in the buffer.
        if (at == nullptr) return;
        std::memcpy(at, &header, sizeof header);
        std::memcpy(at + sizeof header, rectangles.data() + first, bytes);
    }
}

// The value mask names the foreground alone, so exactly one 32-bit value follows: 16 bytes, a
// length of 4. Other settings of the GC stay as they are.
void RequestBuffer::setForeground(xcb_gcontext_t gc, unsigned long pixel) {
    const struct {
        xcb_change_gc_request_t header;
        uint32_t foreground;
    } request{{XCB_CHANGE_GC, 0, lengthOf<xcb_change_gc_request_t>(sizeof(uint32_t)), gc, XCB_GC_FOREGROUND},
              static_cast<uint32_t>(pixel)};
    static_assert(sizeof request == sizeof request.header + sizeof request.foreground);
    if (uint8_t* at = place(sizeof request)) std::memcpy(at, &request, sizeof request);
}

}  // namespace platform::x11
