// An X server of a test's own (Xvfb on a free display) and a plain Xlib
// client of the test's that looks at it and puts things on it.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/backend/surface.h"

namespace e2e {

// The full path of a program found on $PATH; empty when there is none.
std::string findProgram(const std::string& name);

// How long a test waits for what must come (a window shown, a program
// ended): a watchdog against a hang, never a measure of speed, so long enough
// for a sanitizer build on a busy two-core machine.
constexpr std::chrono::seconds watchdog{30};

// Polls `condition` until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval = std::chrono::milliseconds(20));

class XvfbServer {
  public:
    // Starts Xvfb with `screens` screens of `width` x `height` x 24, and
    // `serverOptions` besides (an extension turned off, say); the server
    // picks the display number itself (-displayfd), so parallel tests never
    // race for one.
    XvfbServer(int width = 640, int height = 480, int screens = 1,
               const std::vector<std::string>& serverOptions = {});
    const std::string& name() const { return name_; }
    bool started() const { return !name_.empty(); }
    // Ends the server at once, as a crash would.
    void kill();

  private:
    std::unique_ptr<ChildProcess> process_;
    std::string name_;
};

class TestClient {
  public:
    explicit TestClient(const std::string& displayName);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    ::Window root() const { return DefaultRootWindow(display_); }

    // Makes the root window show `picture` (the screen's size).
    void paintRoot(const platform::Image& picture);
    // A pixmap of the screen's depth that holds `picture`; the caller frees it.
    Pixmap pixmapOf(const platform::Image& picture);
    platform::Image screenshot();
    // What `window` (the root of another X screen, say) shows.
    platform::Image screenshot(::Window window);
    // The mapped children of the root, bottom to top, and above them those
    // of the composite overlay window while a client holds it up.
    std::vector<::Window> mappedTopLevels();
    std::optional<::Window> overlayWindow();
    bool named(::Window window, const char* name);
    // The saver's window: a mapped top-level named "Sinkwell".
    std::optional<::Window> saverWindow();
    bool overrideRedirect(::Window window);
    // The child of the root that holds `window` (its frame, under a window
    // manager); 0 when there is none.
    ::Window topLevelOf(::Window window);
    // A window of one colour, mapped and raised, in `parent` (the root for None).
    ::Window showWindow(int x, int y, int width, int height, platform::Color color, bool overrideRedirect,
                        ::Window parent = None);
    // True once a window manager has announced itself on the root.
    bool windowManagerRunning();
    // A mapped window named `name` anywhere in the tree (inside a window
    // manager's frame too); none when there is none.
    std::optional<::Window> windowNamed(const std::string& name);
    // The window WM_TRANSIENT_FOR names, 0 for none.
    ::Window transientFor(::Window window);
    // The window's top-left corner on the screen.
    platform::Point screenPosition(::Window window);
    // The window _NET_ACTIVE_WINDOW names, 0 for none.
    ::Window activeWindow();
    // Asks the window's program to close it, as a window manager's close button does.
    void requestClose(::Window window);
    // True when the cursor shown now has no visible pixel.
    bool cursorInvisible();
    // The cursor position as the server has it.
    std::pair<int, int> pointer();
    bool grabKeyboard();
    void ungrabKeyboard();
    // The slave input devices (XInput 2): the physical keyboards and
    // pointers and the test ones; `keyboards` for the keyboards alone.
    std::vector<int> slaveDevices(bool keyboards = false);
    // Grabs `device` for its key presses, as an eavesdropper would; the
    // status (GrabSuccess, AlreadyGrabbed ...).
    int grabDevice(int device);
    void ungrabDevice(int device);
    void sync() { XSync(display_, False); }

  private:
    Display* display_ = nullptr;
};

// openbox on a test's server, with its settings in `configDirectory`; ready()
// once it frames the windows that are mapped from then on.
class Openbox {
  public:
    Openbox(const XvfbServer& server, TestClient& client, const std::string& configDirectory);
    bool ready() const { return ready_; }
    // What openbox printed, for a failure message.
    std::string log() const { return readFile(logFile_); }

  private:
    std::string logFile_;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

// Another client that maps an override-redirect window of one colour (in
// `parent`, the root for None) and raises it every 0.2 ms, on a thread of
// its own, for as long as it lives. The window is mapped when the
// constructor returns, so a test's checks all come after the attack began.
class WindowRaiser {
  public:
    WindowRaiser(const std::string& displayName, platform::Color color, ::Window parent = None);
    ~WindowRaiser();
    WindowRaiser(const WindowRaiser&) = delete;
    WindowRaiser& operator=(const WindowRaiser&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Another client that tries, every millisecond on a thread of its own, to
// grab every slave keyboard, and counts the keys that reach it that way.
class DeviceEavesdropper {
  public:
    explicit DeviceEavesdropper(const std::string& displayName);
    ~DeviceEavesdropper();
    DeviceEavesdropper(const DeviceEavesdropper&) = delete;
    DeviceEavesdropper& operator=(const DeviceEavesdropper&) = delete;
    int grabsTaken() const { return grabs_; }
    int keysRead() const { return keys_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> grabs_{0};
    std::atomic<int> keys_{0};
    std::thread thread_;
};

// How many screenshots, one every 5 ms for `duration`, show any of
// `colors`; the count of screenshots taken goes to `taken`.
int screenshotsShowing(TestClient& client, const std::vector<platform::Color>& colors,
                       std::chrono::milliseconds duration, int& taken);

}  // namespace e2e
