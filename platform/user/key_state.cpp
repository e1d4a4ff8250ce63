/*
 * Keeps one shared key table, made on the first call.
 */
#include "platform/user/key_state.h"

namespace platform {

KeyState& KeyState::instance() {
    static KeyState state;
    return state;
}

}  // namespace platform
