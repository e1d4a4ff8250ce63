// The saver's end of the link to its guardian, as every backend's child
// has it: how the run starts (a first run, or one that goes on after a
// crash with the protection latched before), and what the run tells the
// guardian of every display alike. Outside saver mode, and without a
// guardian, it is inactive and sends nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/backend/protection_state.h"
#include "platform/lock/link_protocol.h"

namespace platform::lock {

class ChildLink {
  public:
    // What a gone guardian means for the run.
    enum class WhenGuardianGoes {
        // The guardian held the lock: nothing holds the screen any more,
        // and the run ends.
        RunEnds,
        // The run holds the lock itself: it goes on alone, and the link is
        // closed. While the guardian is there, the run leaves SIGTERM,
        // SIGINT and SIGHUP to it, which asks the run to give the screen
        // back: one to the whole process group (Ctrl+C in a terminal) would
        // else end the run with the lock held and no one to give it back.
        RunGoesOnAlone,
    };

    // Finds the link in the environment. How this run starts is read when
    // first needed: a guardian may still be making sure that the display is
    // one it can lock while the run starts its backend.
    explicit ChildLink(WhenGuardianGoes whenGone);
    ~ChildLink();
    ChildLink(const ChildLink&) = delete;
    ChildLink& operator=(const ChildLink&) = delete;

    bool active() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // What the runs before this one latched, when this run was started again
    // after a crash; taken once.
    std::optional<ProtectionState> takeResumedProtection();
    // This run was started after a crash, over the screen the run before locked.
    bool goesOnFromACrash();

    // The program's protection latched or tightened.
    void latched(const ProtectionState& state);
    // The saver ends as it should.
    void woke();

    // Sends a packet; a guardian that is gone is dealt with as it was asked.
    // A link that is full is waited on: the guardian reads it a moment later.
    void send(PacketType type, std::span<const std::byte> payload = {});
    template <typename T>
    void sendValue(PacketType type, const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= maxPayload);
        send(type, std::as_bytes(std::span<const T, 1>(&value, 1)));
    }
    // Waits for the next packet from the guardian; false when it is gone
    // (and the run goes on alone). A descriptor that came with it goes to
    // `descriptor`, where the caller takes one.
    bool waitFor(Packet& packet, int* descriptor = nullptr);
    // Takes the next packet without waiting; false when none waits, or
    // when the guardian is gone (and the run goes on alone).
    bool take(Packet& packet);
    // The guardian is gone.
    void guardianGone();
    // The guardian is gone, and with it the lock, so the run ends here.
    [[noreturn]] static void runEndsWithTheLock();

  private:
    // Waits for the guardian's word on how this run starts, once; it comes
    // before any other packet.
    void readHowTheRunStarts();

    WhenGuardianGoes whenGone_;
    int descriptor_ = -1;
    bool startRead_ = false;
    std::optional<ProtectionState> resumed_;
    bool goesOn_ = false;
};

}  // namespace platform::lock
