// libXRes, loaded when the lock first asks which process made a window
// rather than with the executable (see platform/backend/loaded_library.h):
// that happens only once the screen is covered, when another client puts a
// window in the overlay, and every library the executable is linked with
// costs each start, and each fork of it, some of the time before the screen
// is covered. Without the library the server seems to have no X-Resource
// extension, and the lock treats such windows as it does on such a server.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include "platform/backend/loaded_library.h"

namespace {

const platform::LoadedLibrary& xres() {
    static const platform::LoadedLibrary library(SINKWELL_XRES_LIBRARY);
    return library;
}

}  // namespace

SINKWELL_LOADED_FUNCTION(xres, Bool, XResQueryExtension, (Display * display, int* event, int* error),
                         (display, event, error), False)
SINKWELL_LOADED_FUNCTION(xres, Status, XResQueryVersion, (Display * display, int* major, int* minor),
                         (display, major, minor), 0)
SINKWELL_LOADED_FUNCTION(xres, Status, XResQueryClientIds,
                         (Display * display, long specCount, XResClientIdSpec* specs, long* idCount,
                          XResClientIdValue** ids),
                         (display, specCount, specs, idCount, ids), BadImplementation)
SINKWELL_LOADED_FUNCTION(xres, XResClientIdType, XResGetClientIdType, (XResClientIdValue * value), (value),
                         XRES_CLIENT_ID_NR)
SINKWELL_LOADED_FUNCTION(xres, pid_t, XResGetClientPid, (XResClientIdValue * value), (value), -1)
SINKWELL_LOADED_FUNCTION(xres, void, XResClientIdsDestroy, (long count, XResClientIdValue* ids), (count, ids), void())
