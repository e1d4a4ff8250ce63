// The program's end of the link to the guardian (platform/lock/link_protocol.h).
// In saver mode the program runs as the guardian's child: the guardian holds
// the screen (on X11 the grabs, the windows, the sleep lock; on a Wayland
// compositor's layer shell the connection, the surfaces and the input
// inhibitor) and the program only draws where the guardian lets it and gets
// its input from the guardian. Outside saver mode, and without a guardian,
// nothing here does anything.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>

#include "platform/backend/geometry.h"
#include "platform/backend/input_event.h"
#include "platform/backend/protection_state.h"
#include "platform/lock/link_protocol.h"

namespace platform::lock {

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
    // Sends `question` and waits for the guardian's `answer`, which it
    // returns; a descriptor that came with it goes to `descriptor`. Ends the
    // process when the guardian is gone or answers something else: the
    // guardian answers before it sends input.
    Packet ask(PacketType question, std::span<const std::byte> payload, PacketType answer, int* descriptor = nullptr);
    // Tells the guardian `type` with `payload`; waits while the link is full.
    void tell(PacketType type, std::span<const std::byte> payload = {});
    // The saver's first frame is drawn.
    void firstFramePresented();
    // The saver ends as it should.
    void woke();
    // The program's windows over the saver cover `area` of it now.
    void overlaid(const Rect& area);
    // Moves the input the guardian sent into `into`. Ends the process when
    // the guardian is gone: without it nothing holds the screen.
    void takeInput(std::deque<InputEvent>& into);
    // Nothing of the program's holds the screen: it ends.
    [[noreturn]] void guardianGone();

  private:
    int descriptor_ = -1;
    std::optional<ProtectionState> resumed_;
    bool goesOn_ = false;
    bool firstFrameTold_ = false;
    Rect overlaid_;
};

}  // namespace platform::lock
