// The saver's side of the guardian (platform/guardian/guardian.h). In saver
// mode the program runs as the guardian's child: the guardian holds the
// screen (the grabs, the windows, the sleep lock) and the program only draws
// into the window the guardian made and gets its input from the guardian.
// Outside saver mode, and without a guardian, nothing here does anything.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <optional>

#include "platform/backend/geometry.h"
#include "platform/backend/input_event.h"
#include "platform/backend/protection_state.h"

namespace platform::x11 {

class GuardianLink {
  public:
    // Finds the link in the environment and reads how this run starts.
    GuardianLink();
    ~GuardianLink();
    GuardianLink(const GuardianLink&) = delete;
    GuardianLink& operator=(const GuardianLink&) = delete;

    bool active() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // What the runs before this one latched, when this run was started again
    // after a crash; taken once.
    std::optional<ProtectionState> takeResumedProtection();
    // This run was started after a crash, over the screen the run before
    // locked: the saver's window shows that run's last frame.
    bool goesOnFromACrash() const { return goesOn_; }

    // The program's protection latched or tightened.
    void latched(const ProtectionState& state);
    // Asks for the saver's window and waits for it: mapped over the screen,
    // it shows the screen as it was (or, after a crash, the last frame), or
    // `picture` (a pixmap of the screen's size) when there is one. Ends the
    // process when the guardian is gone.
    ::Window requestWindow(Pixmap picture);
    // The saver's first frame is drawn on the window.
    void firstFramePresented();
    // The saver ends as it should.
    void woke();
    // The program's windows over the saver cover `area` of it now.
    void overlaid(const Rect& area);
    // Moves the input the guardian sent into `into`. Ends the process when
    // the guardian is gone: without it nothing holds the screen.
    void takeInput(std::deque<InputEvent>& into);

  private:
    void send(bool sent);
    [[noreturn]] void guardianGone();

    int descriptor_ = -1;
    std::optional<ProtectionState> resumed_;
    bool goesOn_ = false;
    bool firstFrameTold_ = false;
    Rect overlaid_;
};

}  // namespace platform::x11
