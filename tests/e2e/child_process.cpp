/*
 * Starts a program in a process group of its own, with a chosen environment and output, and waits
 * for it or stops it together with what it started. The exit status is kept once the child is
 * reaped, and later waits and stops rely on it, since the process number may then belong to
 * another process. Destroying the object kills a child that still runs. The remaining functions
 * wrap one run, prepare options for a display, and read files and process state from /proc.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/die_with_parent.h"

extern char** environ;

namespace e2e {

namespace {

// Follows the shell's way: an exit code stands as it is, and death by signal 9 gives 128 + 9 =
// 137.
int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
    // Everything the child needs is prepared before fork, so that the child
    // only calls what is safe there.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (options.environment.count(name) == 0) environment.push_back(text);
    }
    // A name given without a value is dropped from the child's environment: the loop above left it
    // out and this one does not add it back.
    for (const auto& [name, value] : options.environment) {
        if (value) environment.push_back(name + "=" + *value);
    }
    // These arrays point into argv and environment, so neither may change before execve.
    std::vector<char*> arguments, variables;
    for (const std::string& word : argv) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    for (std::string& variable : environment) variables.push_back(variable.data());
    variables.push_back(nullptr);
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A group of its own, so that stopping it stops what it started too.
        setpgid(0, 0);
        testing_support::dieWithParent(parent);
        int sink = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int nothing = open("/dev/null", O_RDONLY);
        if (sink >= 0) {
            dup2(sink, 1);
            dup2(sink, 2);
        }
        if (nothing >= 0) dup2(nothing, 0);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != options.inheritedDescriptor) close(fd);
        }
        execve(arguments[0], arguments.data(), variables.data());
        // 127 is the shell's status for a command that cannot be run. _exit leaves out the exit
        // handlers and stream buffers copied from the parent.
        _exit(127);
    }
    // Set from both sides, so that the group exists before either goes on.
    setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    stop(SIGKILL);
}

// Polls every 10 ms and checks at least once, even with a timeout of 0. An empty result means that
// the child still runs; -1 is kept when waitpid itself fails.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            status_ = statusOf(raw);
            return status_;
        }
        if (done < 0) {
            status_ = -1;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::stop(int signal) {
    // Once the child is reaped its number is free, and the group's with it;
    // until then both are still ours.
    if (status_) return;
    // A negative number signals the whole group.
    kill(-pid_, signal);
    if (!waitForExit(std::chrono::seconds(1))) {
        kill(-pid_, SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
}

std::optional<int> runToEnd(const std::vector<std::string>& argv, const ChildOptions& options,
                            std::chrono::milliseconds timeout) {
    ChildProcess child(argv, options);
    return child.waitForExit(timeout);
}

std::optional<pid_t> childOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    if (children >> child) return child;
    return std::nullopt;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

ChildOptions onDisplay(const std::string& display, const testing_support::TemporaryDirectory& scratch,
                       const std::string& log) {
    ChildOptions options;
    options.environment["DISPLAY"] = display;
    options.environment["XDG_RUNTIME_DIR"] = scratch.path();
    options.outputFile = scratch.file(log);
    return options;
}

// A zombie counts as gone, as does a process with no status file.
bool processGone(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) return line.find('Z') != std::string::npos;
    }
    return true;
}

}  // namespace e2e
