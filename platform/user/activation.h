// Activation of top-level windows and the keyboard focus, with the classic
// order of messages.
#pragma once

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

struct Window;

class Activation {
  public:
    static Activation& instance();

    WindowHandle active() const { return active_; }
    WindowHandle focus() const { return focus_; }

    // Makes a top-level window active: the old one is asked with
    // WM_NCACTIVATE(FALSE) and may refuse (result 0), then gets
    // WM_ACTIVATE(WA_INACTIVE); the new one gets WM_ACTIVATEAPP(TRUE) when
    // the task was inactive, WM_NCACTIVATE(TRUE) and WM_ACTIVATE(WA_ACTIVE).
    // False when the old window refused.
    bool activate(WindowHandle hwnd);
    bool activate(Window& window);
    // Another program took the focus: every top-level window hears
    // WM_ACTIVATEAPP(FALSE), then the active one is asked as above and, unless
    // it refuses, is deactivated.
    void taskDeactivated();
    // A window is going away: activation moves to its owner or the topmost
    // other window, without asking it; the focus leaves it.
    void windowLeaving(WindowHandle hwnd);
    // Another program's window (see foreign_window.h) is the active one when
    // the task starts: no message is sent, and the task is not active.
    void adoptForeign(WindowHandle hwnd);
    // Moves the keyboard focus (WM_KILLFOCUS, then WM_SETFOCUS); the old focus.
    WindowHandle setFocus(WindowHandle hwnd);

  private:
    void deactivateCurrent(WindowHandle next);
    WindowHandle active_;
    WindowHandle focus_;
    bool taskActive_ = false;
};

}  // namespace platform
