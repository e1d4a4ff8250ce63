// Activation of top-level windows and the keyboard focus, with the classic
// order of messages.
#pragma once

#include "platform/api/types.h"

namespace platform {

class Activation {
  public:
    static Activation& instance();

    HWND active() const { return active_; }
    HWND focus() const { return focus_; }

    // Makes a top-level window active: the old one is asked with
    // WM_NCACTIVATE(FALSE) and may refuse (result 0), then gets
    // WM_ACTIVATE(WA_INACTIVE); the new one gets WM_ACTIVATEAPP(TRUE) when
    // the task was inactive, WM_NCACTIVATE(TRUE) and WM_ACTIVATE(WA_ACTIVE).
    // False when the old window refused.
    bool activate(HWND hwnd);
    // Another program took the focus: every top-level window hears
    // WM_ACTIVATEAPP(FALSE), then the active one is asked as above and, unless
    // it refuses, is deactivated.
    void taskDeactivated();
    // A window is going away: activation moves to its owner or the topmost
    // other window, without asking it; the focus leaves it.
    void windowLeaving(HWND hwnd);
    // Another program's window (see foreign_window.h) is the active one when
    // the task starts: no message is sent, and the task is not active.
    void adoptForeign(HWND hwnd);
    // Moves the keyboard focus (WM_KILLFOCUS, then WM_SETFOCUS); the old focus.
    HWND setFocus(HWND hwnd);

  private:
    void deactivateCurrent(HWND next);
    HWND active_ = 0;
    HWND focus_ = 0;
    bool taskActive_ = false;
};

}  // namespace platform
