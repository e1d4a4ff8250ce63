#include "platform/guardian/connection.h"

#include "platform/lock/broken_connection.h"

namespace platform::guardian {

namespace {

// Xlib's own report of a lost connection ends the process; the guardian
// says what it does about the loss itself.
int quietly(Display*) {
    return 0;
}

}  // namespace

Connection::Connection() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) XSetIOErrorExitHandler(display_, onLost, this);
}

Connection::~Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool Connection::lost() const {
    return lost_ || (display_ != nullptr && lock::connectionBroken(display_));
}

void Connection::surviveLostConnections() {
    XSetIOErrorHandler(quietly);
}

void Connection::onLost(Display*, void* connection) {
    static_cast<Connection*>(connection)->lost_ = true;
}

}  // namespace platform::guardian
