// Icon handles: the system's own icons and the icon resources of the module.
#pragma once

#include "platform/api/types.h"
#include "platform/look/icons_art.h"
#include "platform/runtime/handle.h"

namespace platform {

// The handle of a system icon (instance 0, IDI_*) or of a module icon
// resource; none when there is none.
IconHandle findIcon(ModuleHandle instance, LPCSTR name);

// The picture of an icon handle; an empty one (no rows) for an unknown handle.
IconArt iconArt(IconHandle icon);

}  // namespace platform
