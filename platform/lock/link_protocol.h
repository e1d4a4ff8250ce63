// The link between the guardian and the program it runs in a child: one
// header for both ends, so that neither writes the other's words by hand.
//
// The link is a socket pair of kind SOCK_SEQPACKET, which keeps each send
// one packet: a small header (type and length) and a payload of at most
// maxPayload bytes, which is a value of the packet's type copied as it is in
// memory. Both ends are the same executable, so the layout agrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/backend/geometry.h"

namespace platform::lock {

// The name of the environment variable that tells the child its descriptor.
inline constexpr const char* linkVariable = "SINKWELL_GUARDIAN_FD";

// The statuses the program ends with, guardian and child alike.
enum class ExitStatus : int {
    // The saver woke (with protection on, after the right password); another
    // saver runs on this display; --help or --version.
    Finished = 0,
    // The saver could not have the keyboard and the pointer and covered
    // nothing; the display went away; configure mode ended.
    NotLocked = 1,
    // A bad option, value, file or script; no display; settings that cannot
    // be read, or no dialog font, in saver mode; out of memory unguarded.
    Refused = 2,
    // Out of memory in a guardian's child, which the guardian takes for a
    // crash: the screen stays locked.
    OutOfMemory = 3,
    // The headless backend's time limit stopped a run that was still going.
    TimeLimitReached = 124,
    // A guardian's child that could not start the program (its exec failed).
    NotStarted = 127,
};

constexpr int exitCode(ExitStatus status) {
    return static_cast<int>(status);
}

// The packets, in the order of a run. On X11 the guardian holds the screen:
// the grabs, the windows, the sleep lock; the child draws and asks.
enum class PacketType : uint8_t {
    // Guardian to child, first of all: how this run starts. A first run
    // checks its settings and its font and may still refuse; no payload.
    FirstRun = 1,
    // Instead of FirstRun, to a run started after a crash over the locked
    // screen: the ProtectionState the runs before latched. It never refuses.
    Resume = 2,
    // Child to guardian: its protection latched or tightened; a
    // ProtectionState, kept for the next run.
    Latched = 3,
    // Child to guardian: the run is ready to cover the screen. No payload,
    // or a pixmap (an X id, 32 bits) of the screen's size that the window is
    // to show from the moment it maps instead of the screen as it was (the
    // wallpaper, say, for a lock that shows no one's windows).
    WantWindow = 4,
    // Guardian to child: the saver's window (an X window id, 32 bits) to
    // draw into, mapped over the screen, which it shows until drawn on.
    SaverWindow = 5,
    // Guardian to child: an InputEvent, in the program's screen pixels.
    Input = 6,
    // Child to guardian: the saver's first frame is drawn; no payload.
    FirstFrame = 7,
    // Child to guardian: the saver ends as it should (it woke, past the
    // password where there is one); the exit that follows is no crash.
    Woke = 8,
    // Child to guardian: the part of the saver's window its dialogs cover
    // now (a Rect in the window's pixels, empty for none). Should the child
    // die, that part is blacked out, not left as a dialog that answers to
    // nothing.
    Overlaid = 9,
    // Child to guardian, where the child holds the lock itself (a Wayland
    // compositor's session lock, which the compositor keeps should the
    // child die): the session is locked now. No payload. From here on a
    // run that ends without Woke has crashed, and the next one goes on
    // over the lock.
    Locked = 10,
    // Guardian to child, where the child holds the lock itself: a signal
    // ends the guardian, so the child gives the screen back and ends with
    // status 0. No payload.
    GiveBack = 11,
    // Child to guardian, after Locked: the compositor ended the session
    // lock itself, and the session is not locked any more. The run ends
    // (status 1), and no other run locks it again. No payload.
    LockEnded = 12,
    // Where the guardian holds the compositor's surfaces (a Wayland
    // compositor's layer shell), the child has no connection of its own: it
    // asks for the screen it is to draw into, with no payload...
    WantScreen = 13,
    // ...and the guardian answers with a ScreenShape and, as the packet's
    // descriptor, shared memory of that many pixels (0x00RRGGBB, row by
    // row), which holds the screen as it was, or after a crash the last
    // frame. The guardian shows it once the child has the saver's window.
    Screen = 14,
    // Child to guardian: a Damage, the parts of the shared screen it drew
    // since it last said, for the guardian to show.
    Damage = 15,
    // Child to guardian: the pointer shows over the screen (a uint8_t, 1) or
    // is hidden (0).
    CursorShown = 16,
};

// The shared screen of a Screen packet.
struct ScreenShape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dotsPerInch = 96;
};

// The areas of a Damage packet, in the shared screen's pixels; more than
// fit go in the next packet.
struct Damage {
    static constexpr size_t mostAreas = 32;
    uint32_t count = 0;
    std::array<Rect, mostAreas> areas{};
};

inline constexpr size_t maxPayload = 1024;

struct Packet {
    PacketType type{};
    uint16_t length = 0;
    std::array<std::byte, maxPayload> payload{};

    // The payload as a value of T, when it has exactly T's size.
    template <typename T>
    std::optional<T> as() const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (length != sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, payload.data(), sizeof(T));
        return value;
    }
};

// Sends one packet without blocking, with a copy of `descriptor` when it is
// one (>= 0); false when the peer is gone or the link is full.
bool sendPacket(int socket, PacketType type, std::span<const std::byte> payload = {}, int descriptor = -1);

template <typename T>
bool sendValue(int socket, PacketType type, const T& value, int descriptor = -1) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= maxPayload);
    return sendPacket(socket, type, std::as_bytes(std::span<const T, 1>(&value, 1)), descriptor);
}

enum class Received { Packet, Nothing, Closed };

// Takes one packet, without blocking: Nothing when none waits, Closed when
// the peer is gone or sent what is no packet of this link. A descriptor that
// came with it goes to `descriptor` (close-on-exec, the caller's to close),
// or is closed when the caller takes none; `descriptor` is -1 for none.
Received receivePacket(int socket, Packet& packet, int* descriptor = nullptr);
// Waits for the next packet: Packet, or Closed.
Received waitForPacket(int socket, Packet& packet, int* descriptor = nullptr);

}  // namespace platform::lock
