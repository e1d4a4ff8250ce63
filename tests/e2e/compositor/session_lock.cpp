// ext_session_lock_manager_v1: one lock at a time. A lock is granted at once
// (or, when the test holds it, at its "grant"); a second client's request
// while one is in force is refused with `finished`. The session stays locked
// when the client holding it dies, and a new client's lock then takes over.
#include <algorithm>

#include "compositor.h"

namespace compositor {

namespace {

// Keeps one current Lock in State: requestLock makes it, grantLock puts it in force, and an
// unlock, a revoke or the end of its resource takes it away. sessionLocked is kept apart from it,
// so that it can outlive a lock whose client died. Lock and LockSurface objects belong to their
// wl_resource, whose destroy handler clears the pointers to them and deletes them. Paths that can
// move the keyboard focus finish with updateKeyboardFocus, once those pointers are right.
Lock* lockOf(wl_resource* resource) {
    return static_cast<Lock*>(wl_resource_get_user_data(resource));
}

void lockDestroy(wl_client*, wl_resource* resource) {
    Lock* lock = lockOf(resource);
    // A refused lock has no Lock, and a waiting or revoked one is not granted; these may be
    // destroyed.
    if (lock != nullptr && lock->granted) {
        wl_resource_post_error(resource, EXT_SESSION_LOCK_V1_ERROR_INVALID_DESTROY, "destroy of a lock in force");
        return;
    }
    wl_resource_destroy(resource);
}

void unlockAndDestroy(wl_client*, wl_resource* resource) {
    State& all = state();
    Lock* lock = lockOf(resource);
    if (lock == nullptr || !lock->granted) {
        wl_resource_post_error(resource, EXT_SESSION_LOCK_V1_ERROR_INVALID_UNLOCK, "unlock before locked");
        return;
    }
    all.sessionLocked = false;
    ++all.unlocks;
    // This runs lockGone, which deletes the Lock and moves the focus, so lock must not be used
    // afterwards.
    wl_resource_destroy(resource);
}

void lockSurfaceDestroy(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

void ackConfigure(wl_client*, wl_resource* resource, uint32_t serial) {
    auto* surface = static_cast<LockSurface*>(wl_resource_get_user_data(resource));
    if (surface == nullptr) return;
    // One configure is sent for each lock surface, so one serial is valid; acknowledging it twice
    // does no harm.
    if (serial != surface->serial) {
        wl_resource_post_error(resource, EXT_SESSION_LOCK_SURFACE_V1_ERROR_INVALID_SERIAL, "unknown serial");
        return;
    }
    surface->acked = true;
}

const struct ext_session_lock_surface_v1_interface lockSurfaceImplementation = {lockSurfaceDestroy, ackConfigure};

void lockSurfaceGone(wl_resource* resource) {
    State& all = state();
    auto* surface = static_cast<LockSurface*>(wl_resource_get_user_data(resource));
    // Without its role the wl_surface is no longer held to the lock's rules in commit. The entry
    // leaves the list before the focus is worked out, as updateKeyboardFocus walks that list.
    if (surface->surface != nullptr) surface->surface->lockRole = nullptr;
    std::erase(all.lockSurfaces, surface);
    delete surface;
    updateKeyboardFocus(all);
}

void getLockSurface(wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surfaceResource,
                    wl_resource* outputResource) {
    State& all = state();
    auto* surface = static_cast<Surface*>(wl_resource_get_user_data(surfaceResource));
    auto* output = static_cast<Output*>(wl_resource_get_user_data(outputResource));
    // commits counts buffers that were read, so a commit without a buffer before this request is
    // allowed.
    if (surface->lockRole != nullptr || surface->commits > 0) {
        wl_resource_post_error(resource, EXT_SESSION_LOCK_V1_ERROR_ROLE, "the surface has a role or a buffer");
        return;
    }
    for (LockSurface* other : all.lockSurfaces) {
        // The lock is compared too, so a surface left from an earlier lock does not block the
        // output for the new one.
        if (other->lock == lockOf(resource) && output != nullptr && other->output == output) {
            wl_resource_post_error(resource, EXT_SESSION_LOCK_V1_ERROR_DUPLICATE_OUTPUT, "a second surface on %s",
                                   output->name.c_str());
            return;
        }
    }
    wl_resource* role = wl_resource_create(client, &ext_session_lock_surface_v1_interface, 1, id);
    if (role == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    auto* lockSurface = new LockSurface;
    lockSurface->resource = role;
    lockSurface->surface = surface;
    lockSurface->output = output;
    lockSurface->lock = lockOf(resource);
    lockSurface->width = output != nullptr ? output->width : 1;
    lockSurface->height = output != nullptr ? output->height : 1;
    // The serial is stored before it is sent, for ackConfigure to compare with.
    lockSurface->serial = wl_display_next_serial(all.display);
    surface->lockRole = lockSurface;
    all.lockSurfaces.push_back(lockSurface);
    wl_resource_set_implementation(role, &lockSurfaceImplementation, lockSurface, lockSurfaceGone);
    // commit holds the client to this size: on an 800 x 600 output, a buffer of 400 x 300 is a
    // protocol error.
    ext_session_lock_surface_v1_send_configure(role, lockSurface->serial, static_cast<uint32_t>(lockSurface->width),
                                               static_cast<uint32_t>(lockSurface->height));
    updateKeyboardFocus(all);
}

const struct ext_session_lock_v1_interface lockImplementation = {lockDestroy, getLockSurface, unlockAndDestroy};

// Also when the client dies: the session stays as it is, locked or not.
void lockGone(wl_resource* resource) {
    State& all = state();
    Lock* lock = lockOf(resource);
    if (lock == nullptr) return;
    // A revoked lock is no longer the current one, and a newer lock may have taken its place,
    // which must stay.
    if (all.lock == lock) all.lock = nullptr;
    // Lock surfaces can outlive their lock. With a null lock they get no focus, and no pointer to
    // the deleted Lock remains.
    for (LockSurface* surface : all.lockSurfaces) {
        if (surface->lock == lock) surface->lock = nullptr;
    }
    delete lock;
    updateKeyboardFocus(all);
}

void requestLock(wl_client* client, wl_resource* manager, uint32_t id) {
    State& all = state();
    // The object is made even for a request that will be refused, because `finished` is sent on
    // it.
    wl_resource* resource = wl_resource_create(client, &ext_session_lock_v1_interface, 1, id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    (void)manager;
    if (all.lock != nullptr) {
        // Another client's lock is asked for or in force.
        wl_resource_set_implementation(resource, &lockImplementation, nullptr, lockGone);
        ext_session_lock_v1_send_finished(resource);
        return;
    }
    auto* lock = new Lock;
    lock->resource = resource;
    all.lock = lock;
    wl_resource_set_implementation(resource, &lockImplementation, lock, lockGone);
    // A held lock is already the current one, though not granted, so further requests are refused
    // while it waits.
    if (!all.holdLocked) grantLock(all);
}

void managerDestroy(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct ext_session_lock_manager_v1_interface managerImplementation = {managerDestroy, requestLock};

void bindManager(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &ext_session_lock_manager_v1_interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &managerImplementation, nullptr, nullptr);
}

}  // namespace

void addSessionLock(State& all) {
    wl_global_create(all.display, &ext_session_lock_manager_v1_interface, 1, nullptr, bindManager);
}

void grantLock(State& all) {
    // Keeps `locked` to one event for a lock, however often a grant is asked for.
    if (all.lock == nullptr || all.lock->granted) return;
    all.lock->granted = true;
    all.sessionLocked = true;
    ext_session_lock_v1_send_locked(all.lock->resource);
    updateKeyboardFocus(all);
}

void revokeLock(State& all) {
    if (all.lock == nullptr || !all.lock->granted) return;
    ext_session_lock_v1_send_finished(all.lock->resource);
    // The client may only destroy it now.
    all.lock->granted = false;
    // The Lock is not deleted here, as its resource still points to it; lockGone does that when
    // the client destroys the resource. A new request can be accepted from now on.
    all.lock = nullptr;
    all.sessionLocked = false;
    updateKeyboardFocus(all);
}

LockSurface* lockSurfaceOn(State& all, const std::string& output) {
    for (LockSurface* surface : all.lockSurfaces) {
        // The null check matters when there is no current lock: surfaces left from a dead one also
        // have a null lock and would match. A lock still waiting for its grant matches as well.
        if (surface->lock != nullptr && surface->lock == all.lock && surface->output != nullptr &&
            surface->output->name == output) {
            return surface;
        }
    }
    return nullptr;
}

void forgetSurface(State& all, wl_resource* resource) {
    auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
    for (LockSurface* lockSurface : all.lockSurfaces) {
        if (lockSurface->surface == surface) lockSurface->surface = nullptr;
    }
    // Cleared before the focus is worked out, so that no leave is sent for a surface that is being
    // destroyed.
    if (all.keyboardFocus == resource) all.keyboardFocus = nullptr;
    if (all.pointerFocus == resource) all.pointerFocus = nullptr;
    updateKeyboardFocus(all);
}

}  // namespace compositor
