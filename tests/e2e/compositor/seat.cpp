// wl_seat with a keyboard (the "us" layout, from xkbcommon) and a pointer.
// The keyboard goes to the first surface of the session lock in force, as a
// locking compositor gives it; input is sent only where the test says.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "compositor.h"

namespace compositor {

namespace {

// Offers one seat and turns injected input into wl_keyboard and wl_pointer events. Keyboards and
// pointers are listed in State until their destroy handlers erase them, and events go only to
// listed devices of the client that owns the focused surface. The keyboard focus is derived from
// the lock state by updateKeyboardFocus, to be called after a change there; the pointer focus is
// set by movePointer, and click goes to whatever that left focused. addSeat prepares the keymap
// file before it offers the seat, since getKeyboard sends that file at once.
void release(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct wl_keyboard_interface keyboardImplementation = {release};

void keyboardGone(wl_resource* resource) {
    std::erase(state().keyboards, resource);
}

// The request needs an entry although it does nothing: libwayland calls through the table and
// aborts on a null one.
void setCursor(wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {}
const struct wl_pointer_interface pointerImplementation = {setCursor, release};

void pointerGone(wl_resource* resource) {
    std::erase(state().pointers, resource);
}

void getPointer(wl_client* client, wl_resource* seat, uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(seat), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &pointerImplementation, nullptr, pointerGone);
    state().pointers.push_back(resource);
}

void getKeyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    State& all = state();
    wl_resource* resource = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &keyboardImplementation, nullptr, keyboardGone);
    all.keyboards.push_back(resource);
    // libwayland duplicates the descriptor when it sends it, so the one file serves all keyboards
    // and stays open here.
    wl_keyboard_send_keymap(resource, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, all.keymapFile, all.keymapSize);
    if (wl_resource_get_version(resource) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION) {
        // No repeat: each injected key arrives once.
        wl_keyboard_send_repeat_info(resource, 0, 600);
    }
    // The focus may have been set before this client asked for a keyboard. The enter has to be
    // sent here, as updateKeyboardFocus returns early while the focus stays the same.
    if (all.keyboardFocus != nullptr && wl_resource_get_client(all.keyboardFocus) == client) {
        wl_array keys;
        wl_array_init(&keys);
        wl_keyboard_send_enter(resource, wl_display_next_serial(all.display), all.keyboardFocus, &keys);
        wl_array_release(&keys);
    }
}

void getTouch(wl_client* client, wl_resource*, uint32_t) {
    // bindSeat announces no touch capability, so asking for one is the client's error and ends its
    // connection.
    wl_client_post_implementation_error(client, "this seat has no touch");
}

const struct wl_seat_interface seatImplementation = {getPointer, getKeyboard, getTouch, release};

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &seatImplementation, nullptr, nullptr);
    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
}

// The devices of `surface`'s client among `devices`.
std::vector<wl_resource*> devicesOf(const std::vector<wl_resource*>& devices, wl_resource* surface) {
    std::vector<wl_resource*> found;
    // Lets callers pass a focus that is null: they get no devices and send nothing.
    if (surface == nullptr) return found;
    for (wl_resource* device : devices) {
        if (wl_resource_get_client(device) == wl_resource_get_client(surface)) found.push_back(device);
    }
    return found;
}

void sendModifiers(State& all, uint32_t depressed) {
    for (wl_resource* keyboard : devicesOf(all.keyboards, all.keyboardFocus)) {
        wl_keyboard_send_modifiers(keyboard, wl_display_next_serial(all.display), depressed, 0, 0, 0);
    }
}

void sendKey(State& all, uint32_t code, uint32_t keyState) {
    for (wl_resource* keyboard : devicesOf(all.keyboards, all.keyboardFocus)) {
        wl_keyboard_send_key(keyboard, wl_display_next_serial(all.display), 0, code, keyState);
    }
}

void pointerFrame(wl_resource* pointer) {
    // Clients bound below the version that brought in the frame event do not know it and must not
    // be sent it.
    if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(pointer);
}

}  // namespace

void addSeat(State& all) {
    all.xkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    all.keymap = xkb_keymap_new_from_names(all.xkbContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = xkb_keymap_get_as_string(all.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The size counts the terminating zero, which the XKB v1 keymap format includes.
    all.keymapSize = static_cast<uint32_t>(std::strlen(text) + 1);
    all.keymapFile = memfd_create("keymap", MFD_CLOEXEC);
    // On failure the global is not made, so clients see no seat at all instead of one without a
    // keymap.
    if (all.keymapFile < 0 || write(all.keymapFile, text, all.keymapSize) != static_cast<ssize_t>(all.keymapSize)) {
        std::free(text);
        return;
    }
    std::free(text);
    wl_global_create(all.display, &wl_seat_interface, 7, nullptr, bindSeat);
}

// Works the focus out afresh and sends events only when it changed, so extra calls do no harm. The
// first surface in list order wins: with A and B on a granted lock, A has the focus, and when A's
// lock surface is destroyed, B gets an enter.
void updateKeyboardFocus(State& all) {
    wl_resource* focus = nullptr;
    if (all.lock != nullptr && all.lock->granted) {
        for (LockSurface* surface : all.lockSurfaces) {
            // A lock surface can outlive its wl_surface; forgetSurface then leaves a null here,
            // and the next one is tried.
            if (surface->lock == all.lock && surface->surface != nullptr) {
                focus = surface->surface->resource;
                break;
            }
        }
    }
    if (focus == all.keyboardFocus) return;
    // The leave must come before the focus is overwritten, since the old focus selects which
    // keyboards get it.
    for (wl_resource* keyboard : devicesOf(all.keyboards, all.keyboardFocus)) {
        wl_keyboard_send_leave(keyboard, wl_display_next_serial(all.display), all.keyboardFocus);
    }
    all.keyboardFocus = focus;
    wl_array keys;
    wl_array_init(&keys);
    for (wl_resource* keyboard : devicesOf(all.keyboards, focus)) {
        wl_keyboard_send_enter(keyboard, wl_display_next_serial(all.display), focus, &keys);
    }
    wl_array_release(&keys);
}

// Presses and releases the key at once. The result tells only whether the keymap's first layout
// has the keysym: with no keyboard in focus nothing is sent and it is still true.
bool sendKeysym(State& all, xkb_keysym_t keysym) {
    // The first key that gives the keysym, at level 1 or (with Shift) 2.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(all.keymap); code <= xkb_keymap_max_keycode(all.keymap); ++code) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(all.keymap, code, 0, level, &syms);
            // A key without this level gives a count of 0, so syms is read only when there is
            // exactly one.
            if (count != 1 || syms[0] != keysym) continue;
            const uint32_t shift = 1u << xkb_keymap_mod_get_index(all.keymap, XKB_MOD_NAME_SHIFT);
            // Clients take the level from the modifiers event, so Shift goes around the key as
            // state, not as a key of its own. For "A", xkb code 38 at level index 1, they get
            // modifiers with Shift, press 30, release 30, modifiers 0.
            if (level == 1) sendModifiers(all, shift);
            // Wayland key codes are the evdev ones, 8 below xkb's.
            sendKey(all, code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
            sendKey(all, code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
            if (level == 1) sendModifiers(all, 0);
            return true;
        }
    }
    return false;
}

// The position is relative to the lock surface on that output, not to the whole layout. Without
// such a surface it returns false and the old focus stays.
bool movePointer(State& all, const std::string& output, int x, int y) {
    LockSurface* target = lockSurfaceOn(all, output);
    if (target == nullptr || target->surface == nullptr) return false;
    wl_resource* surface = target->surface->resource;
    if (all.pointerFocus != surface) {
        for (wl_resource* pointer : devicesOf(all.pointers, all.pointerFocus)) {
            wl_pointer_send_leave(pointer, wl_display_next_serial(all.display), all.pointerFocus);
            pointerFrame(pointer);
        }
        all.pointerFocus = surface;
        for (wl_resource* pointer : devicesOf(all.pointers, surface)) {
            wl_pointer_send_enter(pointer, wl_display_next_serial(all.display), surface, wl_fixed_from_int(x),
                                  wl_fixed_from_int(y));
            pointerFrame(pointer);
        }
        // The enter already carried the position, so no motion follows it.
        return true;
    }
    for (wl_resource* pointer : devicesOf(all.pointers, surface)) {
        wl_pointer_send_motion(pointer, 0, wl_fixed_from_int(x), wl_fixed_from_int(y));
        pointerFrame(pointer);
    }
    return true;
}

void click(State& all) {
    for (wl_resource* pointer : devicesOf(all.pointers, all.pointerFocus)) {
        // Press and release go in frames of their own, so the client handles them as two separate
        // steps.
        for (uint32_t buttonState : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            wl_pointer_send_button(pointer, wl_display_next_serial(all.display), 0, BTN_LEFT, buttonState);
            pointerFrame(pointer);
        }
    }
}

}  // namespace compositor
