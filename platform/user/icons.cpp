#include "platform/user/icons.h"

#include "platform/runtime/session.h"

namespace platform {

namespace {
constexpr HICON systemIconBase = 0x0E00;
constexpr HICON moduleIconBase = 0x0E80;
constexpr uintptr_t firstSystemIcon = 32512;
constexpr uintptr_t lastSystemIcon = 32516;
}  // namespace

HICON findIcon(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return 0;
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (instance == 0) {
        if (id < firstSystemIcon || id > lastSystemIcon) return 0;
        return static_cast<HICON>(systemIconBase + (id - firstSystemIcon));
    }
    if (instance != programInstance && instance != programModule) return 0;
    const MODULEDEFINITION& module = Session::module();
    for (UINT i = 0; i < module.iconCount; ++i) {
        if (module.icons[i].id == id) return static_cast<HICON>(moduleIconBase + i);
    }
    return 0;
}

IconArt iconArt(HICON icon) {
    if (icon == systemIconBase + (32513 - firstSystemIcon)) return stopIcon();
    if (icon == systemIconBase + (32515 - firstSystemIcon)) return exclamationIcon();
    const MODULEDEFINITION& module = Session::module();
    if (icon >= moduleIconBase && icon < moduleIconBase + module.iconCount) {
        const ICONRESOURCE& resource = module.icons[icon - moduleIconBase];
        return IconArt{resource.width, resource.height, resource.rows};
    }
    return IconArt{};
}

}  // namespace platform
