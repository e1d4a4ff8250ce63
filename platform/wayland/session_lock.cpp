#include "platform/wayland/session_lock.h"

namespace platform::wayland {

std::unique_ptr<SessionLock> SessionLock::request(WaylandConnection& connection, Answer& answer) {
    std::unique_ptr<SessionLock> lock(new SessionLock(ext_session_lock_manager_v1_lock(connection.sessionLock)));
    static const ext_session_lock_v1_listener listener = {lockedEvent, finishedEvent};
    ext_session_lock_v1_add_listener(lock->lock_, &listener, lock.get());
    // Nothing is drawn before the compositor has the session locked: until
    // then what the saver would show, a dialog above all, is not yet the
    // only thing on the screen, nor would keys typed into it reach it alone.
    while (!lock->locked_ && !lock->finished_) {
        if (wl_display_dispatch(connection.display()) < 0) {
            answer = Answer::ConnectionLost;
            return nullptr;
        }
    }
    if (lock->finished_) {
        // Refused: the lock object is only to be destroyed.
        ext_session_lock_v1_destroy(lock->lock_);
        answer = Answer::Refused;
        return nullptr;
    }
    answer = Answer::Locked;
    return lock;
}

ext_session_lock_surface_v1* SessionLock::surfaceOn(wl_surface* surface, wl_output* output) {
    return ext_session_lock_v1_get_lock_surface(lock_, surface, output);
}

void SessionLock::unlockAndDestroy() {
    if (lock_ == nullptr) return;
    if (finished_) {
        ext_session_lock_v1_destroy(lock_);
    } else {
        ext_session_lock_v1_unlock_and_destroy(lock_);
    }
    lock_ = nullptr;
}

void SessionLock::lockedEvent(void* data, ext_session_lock_v1*) {
    static_cast<SessionLock*>(data)->locked_ = true;
}

void SessionLock::finishedEvent(void* data, ext_session_lock_v1*) {
    static_cast<SessionLock*>(data)->finished_ = true;
}

}  // namespace platform::wayland
