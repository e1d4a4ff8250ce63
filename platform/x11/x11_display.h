// The connection to the X server, and what happens when the server reports
// an error or goes away.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace platform::x11 {

class X11Display {
  public:
    // Opens $DISPLAY; none, with the reason, when no display opens.
    static std::unique_ptr<X11Display> open(std::string& error);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    Display* get() const { return display_; }
    int screen() const { return DefaultScreen(display_); }
    ::Window root() const { return RootWindow(display_, screen()); }
    int depth() const { return DefaultDepth(display_, screen()); }
    Visual* visual() const { return DefaultVisual(display_, screen()); }

  private:
    explicit X11Display(Display* display) : display_(display) {}
    Display* display_;
};

}  // namespace platform::x11
