// The virtual key of a key by its keysym, as X and xkbcommon both number
// keysyms: shared by the backends that read keys through either.
#pragma once

#include <cstdint>

namespace platform {

// The virtual key of a keysym (for a key, the keysym of its first level: the
// key as engraved, unshifted); 0 for a key the platform has no name for.
uint8_t virtualKeyOfKeysym(uint32_t keysym);

}  // namespace platform
