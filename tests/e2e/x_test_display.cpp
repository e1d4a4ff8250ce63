/*
 * Gives end-to-end tests an X server they own and the means to look at it and disturb it. A server
 * is started first, and its display name then opens connections for clients, a window manager and
 * the two threaded helpers. The client's methods query the server afresh on each call and keep
 * nothing but the connection, so a result may be stale as soon as it returns. Requests that change
 * something mostly end in XSync, so that other connections see the change when the call returns.
 * Failure shows as an empty, zero or false result, not as an exception.
 */
#include "x_test_display.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// The test's own requests may race with windows going away; an error there
// is no reason to end the test binary, as Xlib's default handler would.
int ignoreErrors(Display*, XErrorEvent*) {
    // Xlib ignores this value. Returning at all is what counts: the failed request is dropped and
    // the call that made it reports failure through its own result.
    return 0;
}

}  // namespace

// Tries the directories in $PATH order and returns the first executable match, so an earlier
// directory hides a later one, as in a shell.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string candidate = directory + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval) {
    // The end is fixed once, so the time `condition` itself takes counts against the timeout too.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the clock, so the condition runs at least once even with a timeout of
        // zero, and once more after the last sleep.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(interval);
    }
}

// Each early return, and a server that never reports its number, leaves `name_` empty, which is
// what started() reads. A test must check that before it uses the server.
XvfbServer::XvfbServer(int width, int height, int screens, const std::vector<std::string>& serverOptions) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) return;
    int ends[2];
    if (pipe(ends) != 0) return;
    ChildOptions options;
    // Xvfb is told the pipe's write end by number in its arguments, so the child has to inherit
    // that very descriptor.
    options.inheritedDescriptor = ends[1];
    // Without -noreset the server would reset itself when its last client disconnects, and a root
    // picture painted by a client that has since gone would be lost.
    std::vector<std::string> argv{xvfb, "-displayfd", std::to_string(ends[1]), "-noreset", "-nolisten", "tcp"};
    // With the default arguments this adds one group: -screen 0 640x480x24.
    for (int screen = 0; screen < screens; ++screen) {
        argv.insert(argv.end(),
                    {"-screen", std::to_string(screen), std::to_string(width) + "x" + std::to_string(height) + "x24"});
    }
    argv.insert(argv.end(), serverOptions.begin(), serverOptions.end());
    process_ = std::make_unique<ChildProcess>(argv, options);
    // The parent's copy of the write end must go, or the pipe would stay open after Xvfb died and
    // the read below would never see its end.
    close(ends[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{ends[0], POLLIN, 0};
        // Waits in slices of 100 ms, so the ten-second limit is looked at again even when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0) continue;
        char byte = 0;
        // End of file means that Xvfb exited before it finished the line; there is no use in
        // waiting out the rest of the time.
        if (read(ends[0], &byte, 1) != 1) break;
        // Only the newline makes the number complete: "99" and a newline give ":99", while digits
        // cut short leave the name empty.
        if (byte == '\n') {
            name_ = ":" + number;
            break;
        }
        number += byte;
    }
    close(ends[0]);
}

// Leaves `name_` as it was, so started() stays true after the server is gone.
void XvfbServer::kill() {
    if (process_) process_->stop(SIGKILL);
}

TestClient::TestClient(const std::string& displayName) {
    // The handler belongs to the whole process, not to this connection, so from here on errors on
    // the program's own connections in the same test binary are ignored too.
    XSetErrorHandler(ignoreErrors);
    // Null when the server can't be reached. Callers ask connected() first, as the other methods
    // use the connection unchecked.
    display_ = XOpenDisplay(displayName.c_str());
}

TestClient::~TestClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void TestClient::paintRoot(const platform::Image& picture) {
    const Pixmap pixmap = pixmapOf(picture);
    // The root keeps the pixmap as its background after the pixmap's id goes.
    XSetWindowBackgroundPixmap(display_, root(), pixmap);
    // A new background isn't drawn by itself; clearing the window paints it. Later the server also
    // uses it to fill what a closing window uncovers.
    XClearWindow(display_, root());
    XFreePixmap(display_, pixmap);
    XSync(display_, False);
}

Pixmap TestClient::pixmapOf(const platform::Image& picture) {
    const int screen = DefaultScreen(display_);
    const unsigned width = static_cast<unsigned>(picture.size.width);
    const unsigned height = static_cast<unsigned>(picture.size.height);
    Pixmap pixmap =
        XCreatePixmap(display_, root(), width, height, static_cast<unsigned>(DefaultDepth(display_, screen)));
    // Created without data and with 0 bytes per line, so Xlib works out the row length for this
    // depth. A row of 640 pixels at 32 bits each takes 2560 bytes, and the buffer is sized from
    // that.
    XImage* image =
        XCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                     ZPixmap, 0, nullptr, width, height, 32, 0);
    // Must come from malloc, because XDestroyImage below frees the buffer along with the image.
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
    for (int y = 0; y < picture.size.height; ++y) {
        for (int x = 0; x < picture.size.width; ++x) XPutPixel(image, x, y, picture.at(x, y));
    }
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display_, gc);
    XDestroyImage(image);
    return pixmap;
}

platform::Image TestClient::screenshot() {
    return screenshot(root());
}

// The picture has the window's own size, its rows from top to bottom. An empty image comes back
// when the server refuses, as it does for a window that isn't viewable.
platform::Image TestClient::screenshot(::Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    platform::Image result{platform::Size{attributes.width, attributes.height}, {}};
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return platform::Image{};
    result.pixels.reserve(static_cast<size_t>(attributes.width) * attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            // Keeps the low 24 bits, so an unused top byte can't make a pixel differ from the
            // colour a test compares it with.
            result.pixels.push_back(static_cast<platform::Color>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return result;
}

namespace {

// The children of `window`, bottom to top.
std::vector<::Window> childrenOf(Display* display, ::Window window) {
    ::Window rootReturn = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> result;
    // Fails when the window has gone in the meantime; it then counts as having no children.
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return result;
    result.assign(children, children + count);
    if (children != nullptr) XFree(children);
    return result;
}

}  // namespace

bool TestClient::named(::Window window, const char* name) {
    char* text = nullptr;
    // XFetchName fails for a window without a name, which therefore matches nothing. The
    // comparison is exact and case-sensitive.
    const bool same = XFetchName(display_, window, &text) && text != nullptr && std::strcmp(text, name) == 0;
    if (text != nullptr) XFree(text);
    return same;
}

std::optional<::Window> TestClient::overlayWindow() {
    // The composite overlay window lies over the whole screen, under the
    // pointer wherever that is; the root lists it or not, depending on the
    // server. It is known by what it holds: the saver's window.
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // `child` is the root's direct child under the pointer. It is None over the bare root, and the
    // call returns False when the pointer is on another screen.
    if (!XQueryPointer(display_, root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) || child == None) {
        return std::nullopt;
    }
    for (::Window inside : childrenOf(display_, child)) {
        if (named(inside, "Sinkwell")) return child;
    }
    return std::nullopt;
}

std::vector<::Window> TestClient::mappedTopLevels() {
    std::vector<::Window> candidates = childrenOf(display_, root());
    // What lives in the overlay window shows above everything else.
    if (std::optional<::Window> overlay = overlayWindow()) {
        // The root may list the overlay itself, so it is taken out and its children are put at the
        // end, the top. Root children A, overlay, B with S inside the overlay give A, B, S.
        std::erase(candidates, *overlay);
        for (::Window window : childrenOf(display_, *overlay)) candidates.push_back(window);
    }
    std::vector<::Window> mapped;
    for (::Window window : candidates) {
        XWindowAttributes attributes{};
        // IsViewable asks that the ancestors are mapped as well. A window destroyed since the list
        // was read fails the call and is left out.
        if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable) {
            mapped.push_back(window);
        }
    }
    return mapped;
}

std::optional<::Window> TestClient::saverWindow() {
    for (::Window window : mappedTopLevels()) {
        if (named(window, "Sinkwell")) return window;
    }
    return std::nullopt;
}

bool TestClient::overrideRedirect(::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
}

::Window TestClient::topLevelOf(::Window window) {
    // Climbs until the parent is the root. A client inside a frame yields the frame and an
    // unframed window yields itself, which is how Openbox's constructor tells the two apart. The
    // root has no parent and gives 0.
    for (;;) {
        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) return 0;
        if (children != nullptr) XFree(children);
        if (parent == rootReturn) return window;
        if (parent == 0) return 0;
        window = parent;
    }
}

::Window TestClient::showWindow(int x, int y, int width, int height, platform::Color color, bool override,
                               ::Window parent) {
    XSetWindowAttributes attributes{};
    // A window manager leaves override-redirect windows alone, so with true the window keeps its
    // place and gets no frame.
    attributes.override_redirect = override ? True : False;
    attributes.background_pixel = color;
    ::Window window =
        XCreateWindow(display_, parent != None ? parent : root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display_, window, "intruder");
    XMapRaised(display_, window);
    // Waits until the server has handled the requests, so the window can be found from another
    // connection too.
    XSync(display_, False);
    return window;
}

bool TestClient::windowManagerRunning() {
    // With True the atom is looked up but not created: None means that no client has ever used the
    // name, so no manager can have set the property.
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reading a property that isn't set still returns Success, with no items, so the count has to
    // be checked as well.
    const bool found = XGetWindowProperty(display_, root(), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                          &remaining, &data) == Success &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

bool TestClient::cursorInvisible() {
    // XFIXES answers a client only after it has said which version it speaks.
    int major = 4, minor = 0;
    if (!XFixesQueryVersion(display_, &major, &minor) || major < 2) return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (cursor == nullptr) return false;
    bool invisible = true;
    // One pixel with any alpha is enough to make the cursor visible.
    for (size_t i = 0; i < static_cast<size_t>(cursor->width) * cursor->height; ++i) {
        if ((cursor->pixels[i] >> 24) != 0) invisible = false;  // ARGB: any alpha shows
    }
    XFree(cursor);
    return invisible;
}

std::pair<int, int> TestClient::pointer() {
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

bool TestClient::grabKeyboard() {
    // Succeeds only while no other client holds the keyboard. The asynchronous modes keep events
    // flowing instead of freezing them during the grab.
    return XGrabKeyboard(display_, root(), False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

void TestClient::ungrabKeyboard() {
    XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
}

std::vector<int> TestClient::slaveDevices(bool keyboards) {
    std::vector<int> slaves;
    int major = 2, minor = 2;
    // The server has to be told the client's XInput 2 version before it answers other XInput 2
    // requests; without the extension the list stays empty.
    if (XIQueryVersion(display_, &major, &minor) != Success) return slaves;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        // Master devices are passed over, since they merely combine the input of the slaves
        // attached to them.
        if (devices[i].use == XISlaveKeyboard || (!keyboards && devices[i].use == XISlavePointer)) {
            slaves.push_back(devices[i].deviceid);
        }
    }
    if (devices != nullptr) XIFreeDeviceInfo(devices);
    return slaves;
}

int TestClient::grabDevice(int device) {
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    // Key presses are the one event selected, so a grab that succeeds delivers nothing else from
    // this device.
    XISetMask(mask, XI_KeyPress);
    XIEventMask events{device, sizeof mask, mask};
    const int status =
        XIGrabDevice(display_, device, root(), CurrentTime, None, XIGrabModeAsync, XIGrabModeAsync, False, &events);
    XSync(display_, False);
    return status;
}

void TestClient::ungrabDevice(int device) {
    XIUngrabDevice(display_, device, CurrentTime);
    XSync(display_, False);
}

std::optional<::Window> TestClient::windowNamed(const std::string& name) {
    // A depth-first search with its own stack, starting at the root. Children are pushed bottom to
    // top and taken from the back, so the topmost is looked at first.
    std::vector<::Window> pending{root()};
    while (!pending.empty()) {
        const ::Window window = pending.back();
        pending.pop_back();
        char* found = nullptr;
        const bool named = XFetchName(display_, window, &found) && found != nullptr && name == found;
        if (found != nullptr) XFree(found);
        XWindowAttributes attributes{};
        // A namesake that isn't viewable doesn't end the search; its children and the remaining
        // windows are still visited.
        if (named && XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable) {
            return window;
        }
        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &rootReturn, &parent, &children, &count) && children != nullptr) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return std::nullopt;
}

::Window TestClient::transientFor(::Window window) {
    ::Window owner = 0;
    return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

platform::Point TestClient::screenPosition(::Window window) {
    int x = 0, y = 0;
    ::Window child = 0;
    // Translates the window's own origin to the root, because the position in its attributes would
    // be relative to a frame. If the call fails, the point stays at 0, 0.
    XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
    return platform::Point{x, y};
}

::Window TestClient::activeWindow() {
    Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", True);
    if (active == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ::Window window = 0;
    if (XGetWindowProperty(display_, root(), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        count == 1 && format == 32) {
        // Xlib hands out 32-bit property items as unsigned longs, even where a long has 64 bits,
        // so the data must be read as that type.
        window = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return window;
}

void TestClient::requestClose(::Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // which decides for itself whether to close.
    XSendEvent(display_, window, False, NoEventMask, &message);
    XSync(display_, False);
}

Openbox::Openbox(const XvfbServer& server, TestClient& client, const std::string& configDirectory)
    : logFile_(configDirectory + "/openbox.log") {
    const std::string openbox = findProgram("openbox");
    if (openbox.empty()) return;
    ChildOptions options;
    options.environment["DISPLAY"] = server.name();
    options.environment["XDG_CONFIG_HOME"] = configDirectory;
    options.outputFile = logFile_;
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{openbox, "--sm-disable"}, options);
    using namespace std::chrono_literals;
    // Also stops waiting when openbox exits, so a failed start doesn't cost the full five seconds.
    // The second check tells that case from success and leaves `ready_` false.
    if (!eventually([&] { return client.windowManagerRunning() || !process_->running(); }, 5s) ||
        !process_->running()) {
        return;
    }
    // The manager announces itself before it is done starting, and leaves
    // a window mapped in that time unmanaged; a fresh window it frames shows
    // that it manages the ones that follow.
    ready_ = eventually(
        [&] {
            ::Window probe = client.showWindow(0, 0, 50, 50, 0x00FF00, false);
            // Each probe gets 200 ms to be framed. One that was mapped too early would never be,
            // so the outer wait destroys it and tries a new one.
            const bool framed = eventually([&] { return client.topLevelOf(probe) != probe; }, 200ms);
            XDestroyWindow(client.display(), probe);
            client.sync();
            return framed;
        },
        5s);
}

WindowRaiser::WindowRaiser(const std::string& displayName, platform::Color color, ::Window parent) {
    std::promise<void> mapped;
    std::future<void> shown = mapped.get_future();
    // The thread opens a connection of its own, so its stream of requests doesn't mix with the
    // test's. It holds `mapped` by reference, which is why the constructor must not return before
    // the wait below.
    thread_ = std::thread([this, displayName, color, parent, &mapped] {
        TestClient other(displayName);
        const ::Window window = other.showWindow(100, 100, 200, 150, color, true, parent);
        mapped.set_value();
        while (!stop_) {
            XRaiseWindow(other.display(), window);
            // Xlib buffers requests, and nothing else in this loop would send them; a flush does
            // so without waiting for the server.
            XFlush(other.display());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    shown.wait();
}

WindowRaiser::~WindowRaiser() {
    // Must be set before the join, or the loop would never end. The client then closes its
    // connection as the thread finishes, and its window goes with it.
    stop_ = true;
    thread_.join();
}

DeviceEavesdropper::DeviceEavesdropper(const std::string& displayName) {
    // Unlike the window raiser, this doesn't wait for the thread, so both counts may still be 0
    // right after construction.
    thread_ = std::thread([this, displayName] {
        TestClient other(displayName);
        // Read once at the start; a keyboard added later is not tried.
        const std::vector<int> keyboards = other.slaveDevices(true);
        std::vector<int> held;
        while (!stop_) {
            for (int device : keyboards) {
                // A device already held is skipped, so each one adds at most one to `grabs_`,
                // while those refused are tried again in every round.
                if (std::find(held.begin(), held.end(), device) != held.end()) continue;
                if (other.grabDevice(device) == GrabSuccess) {
                    held.push_back(device);
                    ++grabs_;
                }
            }
            // XNextEvent would block on an empty queue and keep the thread from seeing `stop_`, so
            // only events already there are taken.
            while (XPending(other.display()) > 0) {
                XEvent event;
                XNextEvent(other.display(), &event);
                // XInput 2 events carry their data separately. It has to be fetched, and then
                // freed, for each event.
                if (event.type == GenericEvent && XGetEventData(other.display(), &event.xcookie)) {
                    if (event.xcookie.evtype == XI_KeyPress) ++keys_;
                    XFreeEventData(other.display(), &event.xcookie);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

DeviceEavesdropper::~DeviceEavesdropper() {
    stop_ = true;
    thread_.join();
}

int screenshotsShowing(TestClient& client, const std::vector<platform::Color>& colors,
                       std::chrono::milliseconds duration, int& taken) {
    int showing = 0;
    taken = 0;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        const platform::Image screen = client.screenshot();
        ++taken;
        // Counts a screenshot once, however many pixels match. The match is exact, so a blended
        // shade of a colour doesn't count.
        if (std::find_first_of(screen.pixels.begin(), screen.pixels.end(), colors.begin(), colors.end()) !=
            screen.pixels.end()) {
            ++showing;
        }
        // The pause comes on top of the time the screenshot takes, so `taken` is lower than the
        // duration divided by 5 ms and is needed to judge the result.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return showing;
}

}  // namespace e2e
