/*
 * Asks xcb for the error state it keeps for Xlib's connection, without a request to the server.
 */
#include "platform/lock/broken_connection.h"

#include <X11/Xlib-xcb.h>

namespace platform::lock {

bool connectionBroken(Display* display) {
    return xcb_connection_has_error(XGetXCBConnection(display)) != 0;
}

}  // namespace platform::lock
