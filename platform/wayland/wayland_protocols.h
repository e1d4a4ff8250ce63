// The client side of every Wayland protocol the backend speaks, as
// wayland-scanner generates it at build time.
#pragma once

#include <wayland-client.h>

#include "ext-session-lock-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
// The layer shell's header names an argument `namespace`, a C++ keyword.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
