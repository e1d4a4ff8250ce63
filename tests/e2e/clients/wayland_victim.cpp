// Another Wayland client for the tests, the saver's would-be victim: a
// window that fills itself with a picture in which every row differs and
// nothing is black, white or pure green, and prints what input it gets.
// After SIGUSR1 it paints itself pure green every 10 ms instead, so that
// a screenshot that shows that green shows the desktop through the lock.
//
// It prints "ready WIDTHxHEIGHT" once its picture is shown, then one line
// for each key pressed ("key") and let go ("key release"), button pressed ("button") and keyboard or
// pointer focus it gets ("keyboard focus", "pointer focus").
//
// Usage: wayland_victim
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// Set by the SIGUSR1 handler and read by the main loop and the drawing code. The handler does
// nothing but set it, as Wayland calls and stdio must not run inside a signal handler.
volatile sig_atomic_t repaint = 0;

// Shared by the listeners, which get it as their data pointer. The 640x480 here holds until the
// compositor asks for a size of its own.
struct Victim {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    wl_surface* surface = nullptr;
    int width = 640;
    int height = 480;
    bool configured = false;
    bool shown = false;
    bool repainted = false;
    // The size changed while a frame was on its way.
    bool stale = false;
    // The callback of the last commit while it is still awaited, null otherwise. draw() overwrites
    // it, so whoever calls draw() must have destroyed and cleared the old one first.
    wl_callback* frame = nullptr;
};

// Red stays within 40 to 219, green within 30 to 249, and blue is 90 or 200 by 16-pixel squares,
// which rules out black, white and pure green. As 211 and 220 share no factor, green takes a new
// value on each of 220 successive rows. At x=0, y=1: red 40, green 30+211=241, blue 90, so
// 0x28F15A.
uint32_t pictureAt(int x, int y) {
    const uint32_t r = static_cast<uint32_t>(40 + (x * 3) % 180);
    const uint32_t g = static_cast<uint32_t>(30 + (y * 211) % 220);
    const uint32_t b = ((x / 16 + y / 16) % 2) != 0 ? 200u : 90u;
    return (r << 16) | (g << 8) | b;
}

void draw(Victim& victim);

// Runs when the compositor is ready for another frame. If the size changed meanwhile, the picture
// is drawn again and "ready" waits for that one: a 640x480 frame overtaken by a 1024x768 configure
// prints only "ready 1024x768".
void frameDone(void* data, wl_callback* callback, uint32_t) {
    auto& victim = *static_cast<Victim*>(data);
    wl_callback_destroy(callback);
    // Cleared along with the destruction, since the main loop destroys whatever callback is still
    // stored here.
    victim.frame = nullptr;
    if (victim.stale || repaint != 0) {
        draw(victim);
        return;
    }
    // Announced once, for the first picture whose size is still current; later frames print
    // nothing.
    if (!victim.shown) {
        victim.shown = true;
        std::printf("ready %dx%d\n", victim.width, victim.height);
    }
}

// The compositor has finished reading this buffer. Each draw() makes a new one, so it is destroyed
// rather than reused.
void releaseBuffer(void*, wl_buffer* buffer) {
    wl_buffer_destroy(buffer);
}

// Fills a fresh shared memory file, wraps it in a buffer and commits it with a new frame callback.
// The surface must have been configured before, and victim.frame must be null.
void draw(Victim& victim) {
    victim.stale = false;
    // Four bytes per pixel without padding: 640x480 gives a stride of 2560 and 1228800 bytes.
    const int stride = victim.width * 4;
    const size_t bytes = static_cast<size_t>(stride) * victim.height;
    const int file = memfd_create("victim", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, static_cast<off_t>(bytes)) != 0) return;
    auto* pixels = static_cast<uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
    for (int y = 0; y < victim.height; ++y) {
        for (int x = 0; x < victim.width; ++x) pixels[y * victim.width + x] = repaint != 0 ? 0x00FF00u : pictureAt(x, y);
    }
    munmap(pixels, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(victim.shm, file, static_cast<int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, victim.width, victim.height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so the pool and this process's descriptor can go
    // at once.
    wl_shm_pool_destroy(pool);
    close(file);
    static const wl_buffer_listener bufferListener = {releaseBuffer};
    wl_buffer_add_listener(buffer, &bufferListener, nullptr);
    wl_surface_attach(victim.surface, buffer, 0, 0);
    wl_surface_damage_buffer(victim.surface, 0, 0, victim.width, victim.height);
    // The frame request belongs to the next commit, so it has to come before wl_surface_commit.
    victim.frame = wl_surface_frame(victim.surface);
    static const wl_callback_listener frameListener = {frameDone};
    wl_callback_add_listener(victim.frame, &frameListener, &victim);
    wl_surface_commit(victim.surface);
    // Printed for the first green picture only, though many follow.
    if (repaint != 0 && !victim.repainted) {
        victim.repainted = true;
        std::puts("repainted");
    }
}

void ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto& victim = *static_cast<Victim*>(data);
    // The acknowledgement must precede the commit that answers this configure, so it comes before
    // draw().
    xdg_surface_ack_configure(surface, serial);
    victim.configured = true;
    if (victim.frame == nullptr) {
        draw(victim);
    } else {
        // With a frame still awaited, frameDone draws instead; several configures in that time
        // cost one redraw, at the newest size.
        victim.stale = true;
    }
}

void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto& victim = *static_cast<Victim*>(data);
    // Zero leaves the choice to the client, so the previous size stays. Nothing is drawn here: the
    // xdg_surface configure that ends the sequence does that.
    if (width > 0 && height > 0) {
        victim.width = width;
        victim.height = height;
    }
}

void toplevelClose(void*, xdg_toplevel*) {}

void keymap(void*, wl_keyboard*, uint32_t, int32_t descriptor, uint32_t) {
    // The received descriptor belongs to this client and would leak with every keymap sent.
    close(descriptor);
}
void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    std::puts("keyboard focus");
}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    std::puts(state == WL_KEYBOARD_KEY_STATE_PRESSED ? "key" : "key release");
}
void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

void pointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {
    std::puts("pointer focus");
}
void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    // Releases are passed over, so one click gives one line.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) std::puts("button");
}
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

wl_keyboard* keyboard = nullptr;
wl_pointer* pointer = nullptr;

// The compositor may send this repeatedly; the null checks keep a second keyboard or pointer, and
// so doubled lines, from appearing.
void capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener listener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};
        wl_keyboard_add_listener(keyboard, &listener, data);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        // The null entries are events of later wl_pointer versions. The seat is bound at version
        // 1, so they are not sent; a higher version needs handlers here.
        static const wl_pointer_listener listener = {pointerEnter, pointerLeave, motion,  button,  axis,
                                                     nullptr,      nullptr,      nullptr, nullptr, nullptr};
        wl_pointer_add_listener(pointer, &listener, data);
    }
}
void seatName(void*, wl_seat*, const char*) {}

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& victim = *static_cast<Victim*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name) {
        // Version 4 is the first with wl_surface_damage_buffer, which draw() uses.
        victim.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name) {
        victim.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name) {
        victim.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (which == wl_seat_interface.name && victim.seat == nullptr) {
        victim.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}

void startRepainting(int) {
    repaint = 1;
}

}  // namespace

int main() {
    // Into a pipe or file stdout would be fully buffered, and a reader would wait for "ready" in
    // vain.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    signal(SIGUSR1, startRepainting);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_victim: no compositor\n");
        return 1;
    }
    Victim victim;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener registryListener = {global, globalRemove};
    wl_registry_add_listener(registry, &registryListener, &victim);
    // Returns after the globals were announced, so the pointers checked next are filled in.
    wl_display_roundtrip(display);
    if (victim.compositor == nullptr || victim.shm == nullptr || victim.wmBase == nullptr) {
        std::fprintf(stderr, "wayland_victim: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    static const xdg_wm_base_listener baseListener = {ping};
    xdg_wm_base_add_listener(victim.wmBase, &baseListener, nullptr);
    // A seat is optional: without one the window is shown but reports no input.
    if (victim.seat != nullptr) {
        static const wl_seat_listener seatListener = {capabilities, seatName};
        wl_seat_add_listener(victim.seat, &seatListener, &victim);
    }
    victim.surface = wl_compositor_create_surface(victim.compositor);
    xdg_surface* shell = xdg_wm_base_get_xdg_surface(victim.wmBase, victim.surface);
    static const xdg_surface_listener surfaceListener = {surfaceConfigure};
    xdg_surface_add_listener(shell, &surfaceListener, &victim);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
    static const xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose, nullptr, nullptr};
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &victim);
    xdg_toplevel_set_title(toplevel, "victim");
    // A commit without a buffer asks for the first configure; xdg_surface forbids attaching a
    // buffer before it. surfaceConfigure then draws the first picture.
    wl_surface_commit(victim.surface);

    // Until killed.
    for (;;) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        // Requests made by the handlers are still queued here and must go out before the wait.
        wl_display_flush(display);
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        // The 10 ms limit paces the repainting. A signal also ends the wait, with -1, which takes
        // the cancel branch.
        const int ready = poll(&connection, 1, 10);
        if (ready > 0) {
            wl_display_read_events(display);
        } else {
            // Every successful prepare_read must be paired with a read or a cancel.
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
        // Repainting goes on whether the compositor shows the window or not:
        // a covered window gets no frame callbacks.
        if (repaint != 0 && victim.configured) {
            // The awaited callback may not come, so it is dropped to let draw() store its own.
            if (victim.frame != nullptr) wl_callback_destroy(victim.frame);
            victim.frame = nullptr;
            draw(victim);
        }
    }
}
