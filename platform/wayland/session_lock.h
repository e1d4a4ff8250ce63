// The session lock of a compositor that offers ext_session_lock_v1. Once the
// compositor says `locked`, it shows only the lock's surfaces and gives them
// all input, and the session stays locked until this client unlocks it, even
// if the client dies: a crash shows the compositor's own locked screen, never
// the desktop, until another locker takes the lock over.
#pragma once

#include <memory>
#include <string>

#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class SessionLock {
  public:
    enum class Answer {
        Locked,
        // The compositor refused: another client holds the session's lock.
        Refused,
        // The connection ended while waiting.
        ConnectionLost,
    };

    // Asks the compositor to lock the session and waits for its answer,
    // however long it takes to show the locked screen on every output;
    // `answer` says how it went, and the lock is returned only when Locked.
    static std::unique_ptr<SessionLock> request(WaylandConnection& connection, Answer& answer);
    // Without unlocking: a session whose lock goes without unlockAndDestroy
    // stays locked (the connection's end tells the compositor).
    ~SessionLock() = default;
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // The role of `surface` as the lock's surface on `output`.
    ext_session_lock_surface_v1* surfaceOn(wl_surface* surface, wl_output* output);
    // Gives the session back. Only for the program's own decision: the right
    // password, or a wake-up without protection.
    void unlockAndDestroy();
    // The compositor ended the lock itself after granting it: the session is
    // no longer locked by this client.
    bool takenAway() const { return finished_; }

  private:
    explicit SessionLock(ext_session_lock_v1* lock) : lock_(lock) {}
    static void lockedEvent(void* data, ext_session_lock_v1* lock);
    static void finishedEvent(void* data, ext_session_lock_v1* lock);

    ext_session_lock_v1* lock_;
    bool locked_ = false;
    bool finished_ = false;
};

}  // namespace platform::wayland
