// Another program's top-level window: the one that is active when the task
// starts (the control panel that runs "sinkwell /c", say). The platform keeps
// it in the window table so that GetActiveWindow returns it, a dialog can be
// owned by it and placed relative to its client area, and activation moves
// away from it and back. No code of the program runs for it.
#pragma once

#include "platform/backend/backend.h"

namespace platform {

// Asks the backend for the foreign window that is active at start-up and, when
// there is one, adds it to the window table as the active window. Called once,
// when the session starts. A window the backend leaves to the platform to draw
// (the headless screen) is drawn as a plain window with a caption.
void adoptForeignWindow(Backend& backend);

}  // namespace platform
