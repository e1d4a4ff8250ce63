// A pointer for the Wayland tests, through the compositor's virtual-pointer
// protocol: it moves and clicks as the arguments say, one action after the
// other, and then goes.
//
// Usage: virtual_pointer ACTION...
//   move DX DY   moves the pointer by DX, DY (logical pixels)
//   to X Y       puts the pointer at X, Y of a layout WIDTHxHEIGHT given by --extent
//   click        presses and releases the left button
//   wait MS      waits
//   --extent WxH the layout's size for `to` (default 1024x768)
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}

uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void pause(long ms) {
    timespec interval{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&interval, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtual_pointer: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {global, globalRemove};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: the compositor has no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    // The compositor tells its clients of the new pointer first.
    pause(150);
    unsigned width = 1024, height = 768;
    for (int i = 1; i < argc; ++i) {
        const std::string action = argv[i];
        if (action == "--extent" && i + 1 < argc) {
            std::sscanf(argv[++i], "%ux%u", &width, &height);
        } else if (action == "move" && i + 2 < argc) {
            const double dx = std::atof(argv[i + 1]), dy = std::atof(argv[i + 2]);
            i += 2;
            zwlr_virtual_pointer_v1_motion(pointer, milliseconds(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (action == "to" && i + 2 < argc) {
            const unsigned x = static_cast<unsigned>(std::atoi(argv[i + 1]));
            const unsigned y = static_cast<unsigned>(std::atoi(argv[i + 2]));
            i += 2;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (action == "click") {
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (action == "wait" && i + 1 < argc) {
            wl_display_flush(display);
            pause(std::atol(argv[++i]));
        } else {
            std::fprintf(stderr, "virtual_pointer: cannot do %s\n", action.c_str());
            return 2;
        }
        wl_display_roundtrip(display);
    }
    // Held a moment, so that the last action reaches the clients before the
    // pointer goes.
    pause(100);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
