// The saver's end of the link where its guardian holds the screen
// (platform/guardian/guardian.h on X11, the layer shell's guardian on
// Wayland): the program only draws where the guardian lets it and gets its
// input from the guardian, and without the guardian nothing holds the screen,
// so the run ends. Outside saver mode, and without a guardian, nothing here
// does anything.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>

#include "platform/backend/geometry.h"
#include "platform/backend/input_event.h"
#include "platform/backend/protection_state.h"
#include "platform/lock/child_link.h"

namespace platform::lock {

class GuardianLink {
  public:
    // Finds the link in the environment; how this run starts is read when
    // first needed.
    GuardianLink() = default;

    bool active() const { return link_.active(); }
    int descriptor() const { return link_.descriptor(); }
    // What the runs before this one latched, when this run was started again
    // after a crash; taken once.
    std::optional<ProtectionState> takeResumedProtection() { return link_.takeResumedProtection(); }
    // This run was started after a crash, over the screen the run before
    // locked: the saver's window shows that run's last frame.
    bool goesOnFromACrash() { return link_.goesOnFromACrash(); }

    // The program's protection latched or tightened.
    void latched(const ProtectionState& state) { link_.latched(state); }
    // Sends `question` and waits for the guardian's `answer`, which it
    // returns; a descriptor that came with it goes to `descriptor`. The
    // guardian answers before it sends input: anything else, or no answer,
    // ends the run.
    Packet ask(PacketType question, std::span<const std::byte> payload, PacketType answer, int* descriptor = nullptr);
    // Tells the guardian `type` with `payload`.
    void tell(PacketType type, std::span<const std::byte> payload = {}) { link_.send(type, payload); }
    // The saver's first frame is drawn.
    void firstFramePresented();
    // The saver ends as it should.
    void woke() { link_.woke(); }
    // The program's windows over the saver cover `area` of it now.
    void overlaid(const Rect& area);
    // Moves the input the guardian sent into `into`. Ends the process when
    // the guardian is gone: without it nothing holds the screen.
    void takeInput(std::deque<InputEvent>& into);
    // Nothing of the program's holds the screen: the run ends.
    [[noreturn]] void guardianGone();

  private:
    ChildLink link_{ChildLink::WhenGuardianGoes::RunEnds};
    bool firstFrameTold_ = false;
    Rect overlaid_;
};

}  // namespace platform::lock
