#include "platform/wayland/xkb_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/backend/key_tables.h"
#include "platform/backend/keysym_keys.h"
#include "platform/backend/windows_1252.h"

namespace platform::wayland {

namespace {

// wl_keyboard numbers keys as evdev does; XKB's key codes are 8 higher.
constexpr uint32_t evdevToXkb = 8;

}  // namespace

XkbKeyboard::XkbKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

XkbKeyboard::~XkbKeyboard() {
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (context_ != nullptr) xkb_context_unref(context_);
}

bool XkbKeyboard::setKeymap(int descriptor, uint32_t size) {
    void* text = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0) : MAP_FAILED;
    close(descriptor);
    if (text == MAP_FAILED || context_ == nullptr) return false;
    // The text ends in a NUL byte within `size`.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text), size - 1,
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return false;
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return false;
    }
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void XkbKeyboard::setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

std::optional<InputEvent> XkbKeyboard::key(uint32_t code, bool down) const {
    if (state_ == nullptr) return std::nullopt;
    const xkb_keycode_t keycode = code + evdevToXkb;
    // The key as engraved names the virtual key; what it types with the
    // modifiers held is the character.
    const xkb_keysym_t* engraved = nullptr;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    const int count =
        xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &engraved);
    uint8_t virtualKey = count > 0 ? virtualKeyOfKeysym(engraved[0]) : 0;
    const xkb_keysym_t typed = xkb_state_key_get_one_sym(state_, keycode);
    if (virtualKey == 0) virtualKey = virtualKeyOfKeysym(typed);

    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.virtualKey = virtualKey;
    event.scanCode = scanCodeOf(virtualKey);
    // Delete types nothing on the classic platform, although XKB gives it DEL.
    if (down && typed != XKB_KEY_Delete && typed != XKB_KEY_KP_Delete) {
        // With Control held XKB gives the control character (Ctrl+A is 0x01).
        const uint32_t codePoint = xkb_state_key_get_utf32(state_, keycode);
        event.character = codePoint < 0x80 ? static_cast<uint8_t>(codePoint) : windows1252OfUnicode(codePoint);
    }
    return event;
}

bool XkbKeyboard::repeats(uint32_t code) const {
    return keymap_ != nullptr && xkb_keymap_key_repeats(keymap_, code + evdevToXkb) != 0;
}

}  // namespace platform::wayland
