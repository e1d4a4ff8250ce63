// The saver's side of the guardian (platform/guardian/guardian.h): when the
// program runs as the guardian's child, it tells the guardian when it is
// about to take the grabs, so that the guardian lets go of its own, and when
// its window covers the screen. Its windows then outlive a crash (the
// close-down mode RetainTemporary) until the guardian's cover is up. Without
// a guardian every call here does nothing.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class GuardianLink {
  public:
    GuardianLink();
    ~GuardianLink();
    GuardianLink(const GuardianLink&) = delete;
    GuardianLink& operator=(const GuardianLink&) = delete;

    // The saver is about to ask for the grabs.
    void grabbing();
    // Both grabs are held and `window` is about to be mapped: from now on a
    // crash leaves it on the screen. Says so to the guardian once mapped.
    void retainWindows(Display* display);
    void covered(Display* display, ::Window window);
    // The saver ends as it should: nothing of it may stay on the screen.
    void releaseWindows(Display* display);

  private:
    // Closes the link when a report could not be sent.
    void tell(bool sent);
    int descriptor_ = -1;
};

}  // namespace platform::x11
