// The test's commands, one line each on the control socket, each answered
// with one line:
//   output NAME WxH     adds an output                      -> ok
//   hold / grant        lock requests wait for "grant" / are granted now -> ok
//   revoke              the lock in force ends with `finished` -> ok
//   state               -> unlocked|pending|locked|abandoned early-commits=N unlocks=N
//   surface OUTPUT      the lock surface there -> WxH commits=N | none
//   dump OUTPUT FILE    its last picture as a PPM file      -> ok | none
//   key KEYSYM          a press and release ("Return")      -> ok | unknown
//   type TEXT           the rest of the line, key by key     -> ok | unknown
//   move OUTPUT X Y     the pointer onto its lock surface   -> ok | none
//   click               the left button                     -> ok
#include "control.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "compositor.h"

namespace compositor {

namespace {

std::string lockState(const State& all) {
    if (all.lock != nullptr && !all.lock->granted) return "pending";
    if (!all.sessionLocked) return "unlocked";
    return all.lock != nullptr ? "locked" : "abandoned";
}

bool writePicture(const Picture& picture, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (uint32_t pixel : picture.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

std::string run(State& all, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "output") {
        std::string name;
        int width = 0, height = 0;
        char by = 0;
        if (!(words >> name >> width >> by >> height) || by != 'x' || width <= 0 || height <= 0) return "bad output";
        addOutput(all, name, width, height);
        return "ok";
    }
    if (command == "hold") {
        all.holdLocked = true;
        return "ok";
    }
    if (command == "grant") {
        all.holdLocked = false;
        grantLock(all);
        return "ok";
    }
    if (command == "revoke") {
        revokeLock(all);
        return "ok";
    }
    if (command == "state") {
        return lockState(all) + " early-commits=" + std::to_string(all.earlyCommits) +
               " unlocks=" + std::to_string(all.unlocks);
    }
    if (command == "surface" || command == "dump") {
        std::string output, path;
        words >> output >> path;
        LockSurface* surface = lockSurfaceOn(all, output);
        if (surface == nullptr || surface->surface == nullptr) return "none";
        const Surface& shown = *surface->surface;
        if (command == "surface") {
            return std::to_string(shown.picture.width) + "x" + std::to_string(shown.picture.height) +
                   " commits=" + std::to_string(shown.commits);
        }
        return shown.commits > 0 && writePicture(shown.picture, path) ? "ok" : "none";
    }
    if (command == "key") {
        std::string name;
        words >> name;
        const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        return keysym != XKB_KEY_NoSymbol && sendKeysym(all, keysym) ? "ok" : "unknown";
    }
    if (command == "type") {
        const std::string text = line.size() > 5 ? line.substr(5) : "";
        for (char c : text) {
            if (!sendKeysym(all, xkb_utf32_to_keysym(static_cast<unsigned char>(c)))) return "unknown";
        }
        return "ok";
    }
    if (command == "move") {
        std::string output;
        int x = 0, y = 0;
        words >> output >> x >> y;
        return movePointer(all, output, x, y) ? "ok" : "none";
    }
    if (command == "click") {
        click(all);
        return "ok";
    }
    return "unknown command";
}

}  // namespace

void Control::readable() {
    char chunk[4096];
    const ssize_t got = read(descriptor_, chunk, sizeof chunk);
    if (got <= 0) {
        // The test is gone: so is its compositor.
        wl_display_terminate(state().display);
        return;
    }
    pending_.append(chunk, static_cast<size_t>(got));
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        answer(run(state(), line));
    }
    // What the commands sent goes out before the test acts on the answer.
    wl_display_flush_clients(state().display);
}

void Control::answer(const std::string& line) {
    const std::string text = line + "\n";
    if (write(descriptor_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        wl_display_terminate(state().display);
    }
}

}  // namespace compositor
