// The keyboard as the compositor describes it: its keymap (XKB text, sent
// anew whenever the compositor or a virtual keyboard changes it, so keys are
// told apart by keysym, never by key code) and the modifiers' state; keys in
// the platform's terms.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

#include "platform/backend/input_event.h"

namespace platform::wayland {

class XkbKeyboard {
  public:
    XkbKeyboard();
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // Reads a new keymap of `size` bytes from `descriptor` (and closes it);
    // the modifiers start afresh. False when it cannot be read: the keymap
    // before it stays.
    bool setKeymap(int descriptor, uint32_t size);
    void setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // The event a key (an evdev code, as wl_keyboard numbers keys) makes;
    // none without a keymap.
    std::optional<InputEvent> key(uint32_t code, bool down) const;
    // Whether the key repeats while held, as the keymap says.
    bool repeats(uint32_t code) const;

  private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace platform::wayland
