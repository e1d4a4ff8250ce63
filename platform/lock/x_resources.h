// Owning handles for the X resources the backend creates. Each one frees its
// resource on the connection it was made on, once, when it goes away.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

namespace platform::lock {

// Frees a server-side resource (an XID) with `Free` on destruction.
template <int (*Free)(Display*, XID)>
class ServerResource {
  public:
    ServerResource() = default;
    ServerResource(Display* display, XID id) : display_(display), id_(id) {}
    ~ServerResource() { reset(); }
    ServerResource(ServerResource&& other) noexcept
        : display_(std::exchange(other.display_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    ServerResource& operator=(ServerResource&& other) noexcept {
        if (this != &other) {
            reset();
            display_ = std::exchange(other.display_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ServerResource(const ServerResource&) = delete;
    ServerResource& operator=(const ServerResource&) = delete;

    XID get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (display_ != nullptr && id_ != 0) Free(display_, id_);
        id_ = 0;
    }

  private:
    Display* display_ = nullptr;
    XID id_ = 0;
};

namespace detail {
inline int freePixmap(Display* display, XID id) {
    return XFreePixmap(display, id);
}
inline int freeCursor(Display* display, XID id) {
    return XFreeCursor(display, id);
}
inline int destroyWindow(Display* display, XID id) {
    return XDestroyWindow(display, id);
}
}  // namespace detail

using UniquePixmap = ServerResource<detail::freePixmap>;
using UniqueCursor = ServerResource<detail::freeCursor>;
using UniqueWindow = ServerResource<detail::destroyWindow>;

// A graphics context; GCs are not XIDs in Xlib's interface, hence a class of
// their own.
class UniqueGC {
  public:
    UniqueGC() = default;
    UniqueGC(Display* display, GC gc) : display_(display), gc_(gc) {}
    ~UniqueGC() { reset(); }
    UniqueGC(UniqueGC&& other) noexcept
        : display_(std::exchange(other.display_, nullptr)), gc_(std::exchange(other.gc_, nullptr)) {}
    UniqueGC& operator=(UniqueGC&& other) noexcept {
        if (this != &other) {
            reset();
            display_ = std::exchange(other.display_, nullptr);
            gc_ = std::exchange(other.gc_, nullptr);
        }
        return *this;
    }
    UniqueGC(const UniqueGC&) = delete;
    UniqueGC& operator=(const UniqueGC&) = delete;

    GC get() const { return gc_; }
    void reset() {
        if (display_ != nullptr && gc_ != nullptr) XFreeGC(display_, gc_);
        gc_ = nullptr;
    }

  private:
    Display* display_ = nullptr;
    GC gc_ = nullptr;
};

// An image in client memory (XCreateImage / XGetImage), with its pixels.
class UniqueImage {
  public:
    explicit UniqueImage(XImage* image) : image_(image) {}
    ~UniqueImage() {
        if (image_ != nullptr) XDestroyImage(image_);
    }
    UniqueImage(const UniqueImage&) = delete;
    UniqueImage& operator=(const UniqueImage&) = delete;

    XImage* get() const { return image_; }
    XImage* operator->() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }

  private:
    XImage* image_;
};

}  // namespace platform::lock
