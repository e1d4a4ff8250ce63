// The display hack's entry in the start-up code's table of backends: chosen
// by --hack, whose rest of the command line is xscreensaver's switches for
// the hack (--window-id ID, --root), and always running the saver, in this
// process: the lock, if any, is xscreensaver's.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/backend_entry.h"
#include "platform/x11/hack_backend.h"
#include "platform/x11/hack_target.h"
#include "platform/x11/image_loader.h"

namespace platform {

namespace {

// Runs this process's own command line again from the start.
void startAgain() {
    // HackBackend::wait() calls this after clearing its size flag, so if the exec fails the hack
    // draws on, and only a further size event tries again. The arguments are separated by NUL
    // bytes: "a\0--hack\0--root\0" gives three, and an empty argument between two NULs is kept.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (size_t start = 0; start < line.size();) {
        const size_t end = line.find('\0', start);
        arguments.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? line.size() : end + 1;
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, so they are taken only once that vector
    // has stopped growing; a reallocation could move short strings.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A successful exec discards whatever stdio still buffers, so it is written out first.
    std::fflush(nullptr);
    // Returns only on failure. The environment passes on unchanged, so XSCREENSAVER_WINDOW is
    // found again by the new run.
    if (!arguments.empty()) ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "sinkwell: cannot start again at the window's new size (%s); the columns stay as they were\n",
                 std::strerror(errno));
}

// Checks the words before opening the display, and the window before loading a picture onto it.
// Each refusal made here sets `error` and returns null.
std::unique_ptr<Backend> createHack(const BackendStart& start, std::string& error) {
    if (start.picture.kind != SaverPicture::Kind::Screen) {
        error = "--picture is not for a display hack: xscreensaver's settings choose its picture";
        return nullptr;
    }
    std::optional<x11::HackTarget> target =
        x11::parseHackTarget(start.words, std::getenv("XSCREENSAVER_WINDOW"), error);
    if (!target) return nullptr;
    std::unique_ptr<x11::X11Display> display = x11::X11Display::open(error);
    if (!display) return nullptr;
    Display* d = display->get();
    const ::Window window = std::holds_alternative<x11::RootWindow>(*target)
                                ? display->root()
                                : static_cast<::Window>(std::get<uint64_t>(*target));
    XWindowAttributes attributes{};
    // An InputOnly window has attributes but cannot be drawn on, so it is refused like a missing
    // one.
    if (!XGetWindowAttributes(d, window, &attributes) || attributes.c_class != InputOutput) {
        // Room for "0x", the 16 hexadecimal digits of a 64-bit id and the final NUL, 19 bytes in
        // all.
        char id[24];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
        error = std::string("there is no window ") + id + " to draw on";
        return nullptr;
    }
    // Done while `display` is still owned here; the next line moves it into the backend.
    x11::loadImageOnto(d, window);
    return std::make_unique<x11::HackBackend>(std::move(display), window, attributes, startAgain);
}

}  // namespace

// The entry is built on the first call and lives until the program ends, so the reference stays
// valid.
const BackendEntry& hackBackendEntry() {
    static const BackendEntry entry = {
        "xscreensaver",
        "as a display hack, see --hack",
        false,
        SaverProcess::Alone,
        nullptr,
        {{"--hack", "", OptionAudience::User,
          "run as a display hack of xscreensaver; the rest of the line is its --window-id ID or --root", true}},
        createHack,
        "/s"};
    return entry;
}

}  // namespace platform
