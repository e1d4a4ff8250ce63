// Another X client for the tests, which watches whether anyone locks its X
// display: for the given time it takes and gives back the keyboard and the
// pointer every 10 ms (a grab held by another client makes that fail) and
// notes every top-level window created or mapped. It prints "ready" once it
// watches, then one line per finding:
//   keyboard held / pointer held   a grab of its own was refused
//   created 0xID / mapped 0xID NAME
// and "done" at the end, or when it gets SIGTERM: what the server reported
// before the signal is all printed by then.
//
// Usage: x_lock_watch MILLISECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

volatile sig_atomic_t stopped = 0;

void stop(int) {
    stopped = 1;
}

long long nowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void report(Display* display, const XEvent& event) {
    if (event.type == CreateNotify) {
        std::printf("created 0x%lx\n", event.xcreatewindow.window);
    } else if (event.type == MapNotify) {
        char* name = nullptr;
        XFetchName(display, event.xmap.window, &name);
        std::printf("mapped 0x%lx %s\n", event.xmap.window, name != nullptr ? name : "");
        if (name != nullptr) XFree(name);
    }
}

// Reports what the server has sent up to now.
void drainEvents(Display* display) {
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        report(display, event);
    }
}

// A window that is gone by the time its name is asked for is no fault.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_lock_watch MILLISECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_lock_watch: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    struct sigaction action {};
    action.sa_handler = stop;
    sigaction(SIGTERM, &action, nullptr);
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::puts("ready");

    const long long end = nowMilliseconds() + std::atoll(argv[1]);
    bool keyboardHeld = false, pointerHeld = false;
    while (nowMilliseconds() < end && stopped == 0) {
        if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
            XUngrabKeyboard(display, CurrentTime);
        } else if (!keyboardHeld) {
            keyboardHeld = true;
            std::puts("keyboard held");
        }
        if (XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime) == GrabSuccess) {
            XUngrabPointer(display, CurrentTime);
        } else if (!pointerHeld) {
            pointerHeld = true;
            std::puts("pointer held");
        }
        drainEvents(display);
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    drainEvents(display);
    std::puts("done");
    XCloseDisplay(display);
    return 0;
}
