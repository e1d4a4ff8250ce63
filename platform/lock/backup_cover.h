// The saver's own black cover beneath the guardian's windows. The guardian
// holds the saver's window and its backdrop on a connection of its own;
// another client can end that connection (XKillClient on the saver's
// window), and its windows go with it. This window, of the program's
// connection, lies right beneath the backdrop over the whole root, so that
// the screen stays black until the guardian has covered it again; it also
// keeps the composite overlay window up meanwhile. Should the program's
// connection be the one that ends, the guardian's windows stay.
#pragma once

#include <X11/Xlib.h>

#include "platform/lock/x_resources.h"

namespace platform::lock {

class BackupCover {
  public:
    // Maps the cover beneath the backdrop that holds `saverWindow`.
    BackupCover(Display* display, ::Window saverWindow);
    ~BackupCover();
    BackupCover(const BackupCover&) = delete;
    BackupCover& operator=(const BackupCover&) = delete;

  private:
    Display* display_;
    ::Window overlay_ = None;  // held while the cover lives, where there is one
    UniqueWindow window_;
};

}  // namespace platform::lock
