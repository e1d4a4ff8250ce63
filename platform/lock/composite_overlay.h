// The composite overlay window, asked for and given back with requests
// written here, on xcb. Xlib's Composite library asks the server for its
// version, and waits for the answer, the first time a connection uses it;
// here the question of whether the server has the extension is asked while
// the program starts, and the overlay is asked for with the root's size
// (see askRootAndOverlay()), so that nothing on the way to the screen
// covered waits for the server but once.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::lock {

// Whether the server has the Composite extension: asked when made, the
// answer read when first needed, by which time it is in.
class CompositeExtension {
  public:
    explicit CompositeExtension(Display* display);
    ~CompositeExtension();
    CompositeExtension(const CompositeExtension&) = delete;
    CompositeExtension& operator=(const CompositeExtension&) = delete;

    // The extension's major opcode; 0 where the server has none.
    uint8_t opcode();

  private:
    Display* display_;
    // The question's sequence number until its answer is read.
    unsigned asked_;
    uint8_t opcode_ = 0;
};

// The overlay window, taken: the server shows it at once, above every
// other window, and it is given back when this goes.
class OverlayWindow {
  public:
    OverlayWindow() = default;
    OverlayWindow(Display* display, uint8_t opcode, ::Window root, ::Window window);
    ~OverlayWindow();
    OverlayWindow(OverlayWindow&& other) noexcept;
    OverlayWindow& operator=(OverlayWindow&& other) noexcept;
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    // None where the server has none, or would not give it.
    ::Window get() const { return window_; }

  private:
    void release();

    Display* display_ = nullptr;
    uint8_t opcode_ = 0;
    ::Window root_ = None;
    ::Window window_ = None;
};

// Asks for the overlay window of `root`, without waiting: the sequence
// number of the request whose answer holds it, 0 where `opcode` is (the
// server has no Composite).
unsigned askOverlayWindow(Display* display, uint8_t opcode, ::Window root);
// The window the server answered `asked` with, waiting for it if need be.
OverlayWindow overlayWindowAnswer(Display* display, uint8_t opcode, ::Window root, unsigned asked);

}  // namespace platform::lock
