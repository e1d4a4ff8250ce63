// A small Wayland compositor for the tests: it speaks the real protocols
// (wl_compositor, wl_shm, wl_output, wl_seat, ext_session_lock_manager_v1)
// to real clients, shows nothing, and keeps what every surface committed
// last, read from the client's shared memory, so that a test can look at the
// pixels. The test drives it over a control socket (control.cpp): outputs
// are added, keys and pointer motion are injected, the lock's state and the
// surfaces' pictures are read back.
#pragma once

#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ext-session-lock-v1-server-protocol.h"

namespace compositor {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

struct Output {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;  // beside the outputs before it
    wl_global* global = nullptr;
};

struct LockSurface;

struct Surface {
    wl_resource* resource = nullptr;
    wl_resource* pending = nullptr;  // the buffer attached since the last commit
    bool attached = false;
    wl_listener pendingGone{};
    std::vector<wl_resource*> frames;
    Picture picture;
    int commits = 0;  // commits that brought a buffer
    LockSurface* lockRole = nullptr;
};

struct Lock {
    wl_resource* resource = nullptr;
    bool granted = false;
};

struct LockSurface {
    wl_resource* resource = nullptr;
    Surface* surface = nullptr;
    Output* output = nullptr;
    Lock* lock = nullptr;
    uint32_t serial = 0;
    bool acked = false;
    int width = 0;
    int height = 0;
};

struct State {
    wl_display* display = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<wl_resource*> outputResources;
    std::vector<Surface*> surfaces;

    // The session's lock. `sessionLocked` stays set when the client that
    // holds `lock` dies: only unlock_and_destroy clears it.
    Lock* lock = nullptr;
    bool sessionLocked = false;
    // Set by the test: a lock request waits for "grant" before `locked`.
    bool holdLocked = false;
    std::vector<LockSurface*> lockSurfaces;
    // Buffers committed on lock surfaces before their lock was granted.
    int earlyCommits = 0;
    int unlocks = 0;

    // The seat.
    xkb_context* xkbContext = nullptr;
    xkb_keymap* keymap = nullptr;
    int keymapFile = -1;
    uint32_t keymapSize = 0;
    std::vector<wl_resource*> keyboards;
    std::vector<wl_resource*> pointers;
    wl_resource* keyboardFocus = nullptr;  // a wl_surface
    wl_resource* pointerFocus = nullptr;
};

State& state();

void addCompositorGlobals(State& state);
void addSeat(State& state);
void addSessionLock(State& state);
Output& addOutput(State& state, const std::string& name, int width, int height);

// A surface's picture from its last commit; the lock surface on `output`.
LockSurface* lockSurfaceOn(State& state, const std::string& output);
// Sends `locked` to a lock that waits for it.
void grantLock(State& state);
// Ends the lock in force with `finished`, as a compositor that unlocks by a
// way of its own does: the session is unlocked.
void revokeLock(State& state);
// Gives the keyboard to the first lock surface of the lock in force, if
// that is not where it is already.
void updateKeyboardFocus(State& state);
void forgetSurface(State& state, wl_resource* surface);

// Input to the focused surfaces: a key by its keysym (with Shift where the
// keysym needs it), pointer motion on a lock surface, a left click.
bool sendKeysym(State& state, xkb_keysym_t keysym);
bool movePointer(State& state, const std::string& output, int x, int y);
void click(State& state);

}  // namespace compositor
