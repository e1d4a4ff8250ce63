// A connection of the guardian to the display. Another client may end it
// (XKillClient on one of its windows) and so may the server (a grab broken
// from the keyboard with the XKB option grab:break_actions kills the client
// that holds it): the guardian then goes on with a new one instead of ending
// with Xlib, which would give the screen back.
#pragma once

#include <X11/Xlib.h>

namespace platform::guardian {

class Connection {
  public:
    // Opens $DISPLAY; display() is null when it does not open.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    // The connection ended; every request on it does nothing from now on.
    // xcb may find that out before Xlib does, when requests went out
    // through it (platform/lock/broken_connection.h).
    bool lost() const;

    // Keeps Xlib from ending the process when any connection is lost; once
    // for the process, before the first connection opens.
    static void surviveLostConnections();

  private:
    static void onLost(Display* display, void* connection);

    Display* display_ = nullptr;
    bool lost_ = false;
};

}  // namespace platform::guardian
