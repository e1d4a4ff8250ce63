// The saver's hold on the keyboard and the pointer: while it has them, no
// key or click reaches another program.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace platform::lock {

// How long the saver waits at its start for another client to let go of the
// keyboard or the pointer; a menu or a drag usually lets go within moments.
inline constexpr int grabPatience = 3000;

class InputGrab {
  public:
    // Grabs on `window`; the root window does, because it is viewable before
    // the saver's own window is mapped, and it never stops being. Events go
    // to the grabbing connection, relative to `window`, wherever the pointer is.
    InputGrab(Display* display, ::Window window);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // The requests of ask() whose answers settle() waits for; 0 where
    // nothing was asked.
    struct Asked {
        unsigned keyboard = 0;
        unsigned pointer = 0;
    };
    // Asks for whatever is not held yet, once, without waiting for the
    // answers: other requests may go out with them and be answered in the
    // same wait. Every ask() is to be settled, or xcb keeps its answers.
    Asked ask();
    // Waits for the answers of `asked`; true when both are held.
    bool settle(const Asked& asked);
    // Asks for whatever is not held yet, once, and waits for the answers.
    bool take() { return settle(ask()); }
    // Asks again and again for up to `milliseconds` while another client
    // holds the keyboard or pointer; true when both are held.
    bool takeWithin(int milliseconds);
    bool held() const { return keyboard_ && pointer_; }
    // The server may have let go of both (XF86Ungrab, from the keyboard,
    // breaks even a grab on the root): the next take() asks again.
    void mayBeLost() { keyboard_ = pointer_ = false; }

    // Lets go of both; harmless for what is not held.
    void release();

    // What another program holds, for a message: "the keyboard", "the
    // pointer" or "the keyboard and the pointer"; empty when both are held.
    std::string heldElsewhere() const;

  private:
    Display* display_;
    xcb_connection_t* xcb_;
    ::Window window_;
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace platform::lock
