#include "platform/x11/x11_display.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/run_end.h"

namespace platform::x11 {

namespace {

// The innermost scope of expected errors, if any; the program has one thread.
ExpectedErrors* expectedErrors = nullptr;

}  // namespace

// A protocol error means one request did nothing; the saver goes on, so the
// error is logged and not fatal.
int logProtocolError(Display* display, XErrorEvent* error) {
    if (expectedErrors != nullptr) {
        expectedErrors->happened_ = true;
        return 0;
    }
    char description[160] = "";
    XGetErrorText(display, error->error_code, description, sizeof description);
    char request[80] = "";
    char number[16];
    std::snprintf(number, sizeof number, "%d", error->request_code);
    XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
    std::string named = request[0] != '\0' ? std::string(" (") + request + ")" : std::string();
    std::fprintf(stderr, "sinkwell: X error: %s (error code %d) in request %d.%d%s on resource 0x%lx\n", description,
                 error->error_code, error->request_code, error->minor_code, named.c_str(), error->resourceid);
    return 0;
}

namespace {

// Nothing can be drawn or read once the server is gone, and Xlib will not
// come back from this handler anyway: the run ends at once.
int onIoError(Display*) {
    endRunEarly(EarlyEnd::DisplayLost, "the X display went away");
}

}  // namespace

ExpectedErrors::ExpectedErrors(Display* display) : display_(display), outer_(expectedErrors) {
    // What was asked before is not this scope's: its errors are logged.
    XSync(display_, False);
    expectedErrors = this;
}

ExpectedErrors::~ExpectedErrors() {
    XSync(display_, False);
    expectedErrors = outer_;
}

bool ExpectedErrors::anyAfterSync() {
    XSync(display_, False);
    return happened_;
}

std::unique_ptr<X11Display> X11Display::open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("there is no X display to run on (DISPLAY is ") +
                (name != nullptr && *name != '\0' ? name : "not set") + ")";
        return nullptr;
    }
    XSetErrorHandler(logProtocolError);
    XSetIOErrorHandler(onIoError);
    return std::unique_ptr<X11Display>(new X11Display(display));
}

X11Display::~X11Display() {
    XCloseDisplay(display_);
}

}  // namespace platform::x11
