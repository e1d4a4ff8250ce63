// The connection to the X server, and what happens when the server reports
// an error or goes away. Xlib opens it, reads every event and makes most
// requests; the program's drawing goes out through a buffer of its own on
// the same connection (request_buffer.h), whose errors Xlib's handler gets
// as well.
#pragma once

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "platform/x11/request_buffer.h"

namespace platform::x11 {

// While one lives, protocol errors are expected and not logged: the requests
// in its scope name another program's window, which may be gone by the time
// the server reads them. Whether one came is known once the scope has synced.
class ExpectedErrors {
  public:
    explicit ExpectedErrors(Display* display);
    ~ExpectedErrors();
    ExpectedErrors(const ExpectedErrors&) = delete;
    ExpectedErrors& operator=(const ExpectedErrors&) = delete;
    // Waits for the server to have answered every request so far; true when
    // one of them, since the scope began, failed.
    bool anyAfterSync();

  private:
    Display* display_;
    ExpectedErrors* outer_;
    bool happened_ = false;
    friend int logProtocolError(Display*, XErrorEvent*);
};

class X11Display {
  public:
    // Opens $DISPLAY; none, with the reason, when no display opens.
    static std::unique_ptr<X11Display> open(std::string& error);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    Display* get() const { return display_; }
    xcb_connection_t* xcb() const { return xcb_; }
    RequestBuffer& requests() { return requests_; }
    int screen() const { return DefaultScreen(display_); }
    ::Window root() const { return RootWindow(display_, screen()); }
    int depth() const { return DefaultDepth(display_, screen()); }
    Visual* visual() const { return DefaultVisual(display_, screen()); }

  private:
    explicit X11Display(Display* display) : display_(display), xcb_(XGetXCBConnection(display)), requests_(xcb_) {}
    Display* display_;
    xcb_connection_t* xcb_;
    // Sends what it holds when Xlib takes the connection to close it, and
    // goes only after that.
    RequestBuffer requests_;
};

}  // namespace platform::x11
