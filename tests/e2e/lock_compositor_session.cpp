/*
 * Runs a Wayland compositor as a child process and drives it with text lines over a socket pair.
 * The constructor starts the child and waits for its ready line; after that, requests go through
 * command, on which lockState and shown are built. Bytes that arrive past the end of a line wait
 * in received_ for the next call. Programs launched by start find the compositor through its
 * socket name and the scratch folder.
 */
#include "lock_compositor_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace e2e {

LockCompositor::LockCompositor(const testing_support::TemporaryDirectory& scratch,
                               const std::vector<std::string>& outputs)
    : scratch_(scratch) {
    int ends[2];
    // The compositor's end alone stays open across its exec.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        failure_ = "no socket pair";
        return;
    }
    control_ = ends[0];
    std::vector<std::string> argv = {SINKWELL_LOCK_COMPOSITOR, "--socket", socket_, "--control",
                                     std::to_string(ends[1])};
    for (const std::string& output : outputs) {
        argv.push_back("--output");
        argv.push_back(output);
    }
    ChildOptions options;
    options.environment["XDG_RUNTIME_DIR"] = scratch.path();
    options.outputFile = scratch.file("compositor.log");
    options.inheritedDescriptor = ends[1];
    process_ = std::make_unique<ChildProcess>(argv, options);
    // Closed only after the child has been started with it. Were this copy left open, the read in
    // command would not see the end of the stream when the compositor dies, and would wait out the
    // poll instead.
    close(ends[1]);
    if (command("") != "ready") failure_ = "the compositor did not start: " + readFile(scratch.file("compositor.log"));
}

LockCompositor::~LockCompositor() {
    // There is no process when the socket pair could not be made.
    if (process_) process_->stop(SIGTERM);
    if (control_ >= 0) close(control_);
}

std::string LockCompositor::command(const std::string& line) {
    // An empty line is sent as nothing: it waits for what comes unasked.
    if (!line.empty()) {
        const std::string text = line + "\n";
        if (write(control_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
    }
    for (;;) {
        if (size_t end = received_.find('\n'); end != std::string::npos) {
            std::string answer = received_.substr(0, end);
            received_.erase(0, end + 1);
            return answer;
        }
        pollfd readable{control_, POLLIN, 0};
        // Ten seconds for each wait, not for the whole answer. A timeout, an error and a closed
        // stream all come back as an empty string.
        if (poll(&readable, 1, 10000) <= 0) return "";
        char chunk[512];
        const ssize_t got = read(control_, chunk, sizeof chunk);
        if (got <= 0) return "";
        received_.append(chunk, static_cast<size_t>(got));
    }
}

std::string LockCompositor::lockState() {
    const std::string answer = command("state");
    // Without a space, find gives npos and substr keeps the whole answer, so an empty one stays
    // empty.
    return answer.substr(0, answer.find(' '));
}

std::optional<ShownPicture> LockCompositor::shown(const std::string& output) {
    const std::string path = scratch_.file("shown-" + output + ".ppm");
    if (command("dump " + output + " " + path) != "ok") return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    ShownPicture picture;
    int depth = 0;
    file >> magic >> picture.width >> picture.height >> depth;
    // Takes the one whitespace byte that ends the header; left in, it would shift every colour by
    // a byte.
    file.get();
    if (magic != "P6" || depth != 255 || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (uint32_t& pixel : picture.pixels) {
        unsigned char rgb[3];
        if (!file.read(reinterpret_cast<char*>(rgb), 3)) return std::nullopt;
        // The bytes 0x12, 0x34, 0x56 become 0x00123456.
        pixel = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    return picture;
}

std::unique_ptr<ChildProcess> LockCompositor::start(const std::vector<std::string>& argv, const std::string& log) {
    ChildOptions options;
    options.environment["WAYLAND_DISPLAY"] = socket_;
    options.environment["XDG_RUNTIME_DIR"] = scratch_.path();
    options.environment["DISPLAY"] = std::nullopt;
    options.outputFile = scratch_.file(log);
    return std::make_unique<ChildProcess>(argv, options);
}

}  // namespace e2e
