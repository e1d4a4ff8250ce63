/*
 * Maps numeric icon names to 16-bit handles and handles back to pictures without a table: a handle
 * is a range base plus an offset, so the lookup only reverses the addition.
 */
#include "platform/user/icons.h"

#include "platform/runtime/session.h"

namespace platform {

namespace {
constexpr uint16_t systemIconBase = 0x0E00;
constexpr uint16_t moduleIconBase = 0x0E80;
constexpr uintptr_t firstSystemIcon = 32512;
constexpr uintptr_t lastSystemIcon = 32516;
}  // namespace

IconHandle findIcon(ModuleHandle instance, LPCSTR name) {
    // Icons are matched by number only, so a name given as a string finds nothing.
    if (!IS_INTRESOURCE(name)) return IconHandle{};
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (instance.none()) {
        if (id < firstSystemIcon || id > lastSystemIcon) return IconHandle{};
        // Id 32515 is the fourth of the range and becomes 0x0E03.
        return IconHandle{static_cast<uint16_t>(systemIconBase + (id - firstSystemIcon))};
    }
    if (!namesTheProgram(instance)) return IconHandle{};
    const MODULEDEFINITION& module = Session::module();
    for (UINT i = 0; i < module.iconCount; ++i) {
        // The handle holds the position in the module's list, not the id: id 7 at index 2 gives
        // 0x0E82. If an id occurs twice, the first entry wins.
        if (module.icons[i].id == id) return IconHandle{static_cast<uint16_t>(moduleIconBase + i)};
    }
    return IconHandle{};
}

IconArt iconArt(IconHandle handle) {
    const uint16_t icon = handle.raw();
    if (icon == systemIconBase + (32513 - firstSystemIcon)) return stopIcon();
    if (icon == systemIconBase + (32515 - firstSystemIcon)) return exclamationIcon();
    const MODULEDEFINITION& module = Session::module();
    // The upper bound depends on the module's icon count, so a handle past its last icon gets the
    // empty picture instead of reading beyond the array.
    if (icon >= moduleIconBase && icon < moduleIconBase + module.iconCount) {
        const ICONRESOURCE& resource = module.icons[icon - moduleIconBase];
        return IconArt{resource.width, resource.height, resource.rows};
    }
    return IconArt{};
}

}  // namespace platform
