// xkbcommon, loaded when a key is first turned into a character rather than
// with the executable (see platform/backend/loaded_library.h): on X the
// guardian needs it only for the keys typed once the screen is covered, and
// every library the executable is linked with costs each start, and each
// fork of it, some of the time before the screen is covered. The Wayland
// backend loads it when its keyboard is set up. Without the library its
// functions fail as their own do: no context, keymap or state is made (the
// Wayland keyboard reports that), and no keysym has a character.
#include <xkbcommon/xkbcommon.h>

#include "platform/backend/loaded_library.h"

namespace {

const platform::LoadedLibrary& xkb() {
    static const platform::LoadedLibrary library(SINKWELL_XKBCOMMON_LIBRARY);
    return library;
}

}  // namespace

SINKWELL_LOADED_FUNCTION(xkb, uint32_t, xkb_keysym_to_utf32, (xkb_keysym_t keysym), (keysym), 0)
SINKWELL_LOADED_FUNCTION(xkb, xkb_context*, xkb_context_new, (enum xkb_context_flags flags), (flags), nullptr)
SINKWELL_LOADED_FUNCTION(xkb, void, xkb_context_unref, (xkb_context * context), (context), void())
SINKWELL_LOADED_FUNCTION(xkb, xkb_keymap*, xkb_keymap_new_from_buffer,
                         (xkb_context * context, const char* buffer, size_t length, enum xkb_keymap_format format,
                          enum xkb_keymap_compile_flags flags),
                         (context, buffer, length, format, flags), nullptr)
SINKWELL_LOADED_FUNCTION(xkb, void, xkb_keymap_unref, (xkb_keymap * keymap), (keymap), void())
SINKWELL_LOADED_FUNCTION(xkb, int, xkb_keymap_key_get_syms_by_level,
                         (xkb_keymap * keymap, xkb_keycode_t key, xkb_layout_index_t layout, xkb_level_index_t level,
                          const xkb_keysym_t** syms),
                         (keymap, key, layout, level, syms), 0)
SINKWELL_LOADED_FUNCTION(xkb, int, xkb_keymap_key_repeats, (xkb_keymap * keymap, xkb_keycode_t key), (keymap, key), 0)
SINKWELL_LOADED_FUNCTION(xkb, xkb_state*, xkb_state_new, (xkb_keymap * keymap), (keymap), nullptr)
SINKWELL_LOADED_FUNCTION(xkb, void, xkb_state_unref, (xkb_state * state), (state), void())
SINKWELL_LOADED_FUNCTION(xkb, xkb_state_component, xkb_state_update_mask,
                         (xkb_state * state, xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
                          xkb_layout_index_t depressedLayout, xkb_layout_index_t latchedLayout,
                          xkb_layout_index_t lockedLayout),
                         (state, depressed, latched, locked, depressedLayout, latchedLayout, lockedLayout),
                         xkb_state_component{})
SINKWELL_LOADED_FUNCTION(xkb, xkb_layout_index_t, xkb_state_key_get_layout, (xkb_state * state, xkb_keycode_t key),
                         (state, key), XKB_LAYOUT_INVALID)
SINKWELL_LOADED_FUNCTION(xkb, xkb_keysym_t, xkb_state_key_get_one_sym, (xkb_state * state, xkb_keycode_t key),
                         (state, key), XKB_KEY_NoSymbol)
SINKWELL_LOADED_FUNCTION(xkb, uint32_t, xkb_state_key_get_utf32, (xkb_state * state, xkb_keycode_t key), (state, key),
                         0)
