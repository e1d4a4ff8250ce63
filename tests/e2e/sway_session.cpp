#include "sway_session.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/backend/png_file.h"
#include "x_test_display.h"

namespace e2e {

namespace {

constexpr char testUser[] = "sinkwell-test";

// Gives the session a /tmp of its own and runs the arguments after "--".
// The folders named before it (the scratch folder, the source and the build
// tree) are bound back into the new /tmp where they lie under the old one,
// so the programs under test and their data stay where the test looks for
// them wherever the checkout is. Runs as root in fresh mount and network
// namespaces: the network one holds Xwayland's abstract sockets, the mount
// one its socket files and display locks. The new /tmp is put together on
// /mnt first and then moved, since binding from the old /tmp needs it still
// in place.
constexpr char privateTmpScript[] = R"(set -e
mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /mnt
while [ "$1" != -- ]; do
  case "$1" in
    /tmp/*) mkdir -p "/mnt/${1#/tmp/}" && mount --no-canonicalize --bind "$1" "/mnt/${1#/tmp/}" ;;
  esac
  shift
done
shift
mkdir -m 1777 /mnt/.X11-unix
mount --move /mnt /tmp
exec "$@"
)";

bool runningAsRoot() {
    return geteuid() == 0;
}

// The test user's ids, made on first use; none when it cannot be made.
std::optional<std::pair<uid_t, gid_t>> testUserIds() {
    if (const passwd* entry = getpwnam(testUser)) return std::make_pair(entry->pw_uid, entry->pw_gid);
    const std::string useradd = findProgram("useradd").empty() ? "/usr/sbin/useradd" : findProgram("useradd");
    // Tests running side by side may both make it; one of them wins.
    testing_support::runCommand(
        {useradd, "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
         testUser},
        30);
    if (const passwd* entry = getpwnam(testUser)) return std::make_pair(entry->pw_uid, entry->pw_gid);
    return std::nullopt;
}

std::string missingPrograms(const std::vector<std::string>& names) {
    std::string missing;
    for (const std::string& name : names) {
        if (findProgram(name).empty() && access(("/usr/sbin/" + name).c_str(), X_OK) != 0) {
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    return missing;
}

}  // namespace

std::string swayUnavailable() {
    std::vector<std::string> needed = {"sway", "Xwayland", "grim", "wtype"};
    if (runningAsRoot()) needed.insert(needed.end(), {"unshare", "nsenter", "setpriv", "mount"});
    if (std::string missing = missingPrograms(needed); !missing.empty()) {
        return "a sway session needs " + missing + " (scripts/install-deps installs them)";
    }
    if (runningAsRoot() && !testUserIds()) return std::string("cannot make the test user ") + testUser;
    return "";
}

SwaySession::SwaySession(const testing_support::TemporaryDirectory& scratch, const SwayOptions& options)
    : scratch_(scratch) {
    if (std::string why = swayUnavailable(); !why.empty()) {
        failure_ = why;
        return;
    }
    asTestUser_ = runningAsRoot();
    if (asTestUser_) {
        std::tie(user_, group_) = *testUserIds();
        // Its programs write their logs and settings there.
        if (chown(scratch.path().c_str(), user_, group_) != 0) {
            failure_ = "cannot give the scratch folder to the test user";
            return;
        }
    }
    const std::string runtime = scratch.file("runtime");
    mkdir(runtime.c_str(), 0700);
    if (asTestUser_ && chown(runtime.c_str(), user_, group_) != 0) {
        failure_ = "cannot give the runtime folder to the test user";
        return;
    }

    // Once sway has read its configuration it runs the last line, which says
    // where its clients connect.
    const std::string ready = scratch.file("session");
    std::ofstream(scratch.file("sway.config"))
        << "output HEADLESS-1 mode " << options.width << "x" << options.height << " scale " << options.scale << "\n"
        << "xwayland " << (options.xwayland ? "enable" : "disable") << "\n"
        << "exec sh -c 'echo \"$WAYLAND_DISPLAY\" \"$SWAYSOCK\" \"$DISPLAY\" > " << ready << ".part && mv " << ready
        << ".part " << ready << "'\n";

    ChildOptions environment;
    environment.outputFile = scratch.file("sway.log");
    environment.environment = {{"WLR_BACKENDS", "headless"},  {"WLR_RENDERER", "pixman"},
                               {"WLR_LIBINPUT_NO_DEVICES", "1"}, {"XDG_RUNTIME_DIR", runtime},
                               {"HOME", scratch.path()},         {"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt}, {"SWAYSOCK", std::nullopt}};
    std::vector<std::string> sway = {findProgram("sway"), "-c", scratch.file("sway.config")};
    // Weston has no way to run a command once it is ready; its socket is
    // there from its start, and a client that connects early waits.
    if (options.compositor == Compositor::Weston) {
        sway = {findProgram("weston"), "--backend=headless-backend.so", "--socket=wayland-1", "--no-config"};
    }
    if (asTestUser_) {
        std::vector<std::string> command = {findProgram("unshare"), "--mount", "--net", "--", "/bin/sh", "-c",
                                            privateTmpScript, "sh", scratch.path(), SINKWELL_SOURCE_DIR,
                                            SINKWELL_BUILD_DIR, "--"};
        for (const std::string& word : inside(sway)) command.push_back(word);
        sway = command;
    }
    sway_ = std::make_unique<ChildProcess>(sway, environment);

    std::string where;
    eventually(
        [&] {
            if (options.compositor == Compositor::Weston) {
                if (access((runtime + "/wayland-1").c_str(), F_OK) == 0) where = "wayland-1";
            } else {
                where = readFile(ready);
            }
            return !where.empty() || !sway_->running();
        },
        std::chrono::seconds(20));
    std::istringstream words(where);
    words >> waylandDisplay_ >> swaySocket_ >> xDisplay_;
    if (waylandDisplay_.empty() || (options.xwayland && xDisplay_.empty())) {
        failure_ = "the compositor did not start:\n" + readFile(scratch.file("sway.log"));
    }
}

SwaySession::~SwaySession() {
    if (sway_) sway_->stop(SIGTERM);
}

std::vector<std::string> SwaySession::inside(const std::vector<std::string>& argv) const {
    std::vector<std::string> command;
    if (asTestUser_) {
        // Entering the namespaces of a sway already running; the program dies
        // with the test, as every program a test starts does, although the
        // change of user clears what the test process asked for that.
        if (sway_) {
            command = {findProgram("nsenter"), "--target", std::to_string(sway_->pid()), "--mount", "--net", "--"};
        }
        for (const std::string& word :
             {findProgram("setpriv"), "--reuid=" + std::to_string(user_), "--regid=" + std::to_string(group_),
              std::string("--init-groups"), std::string("--pdeathsig=KILL"), std::string("--")}) {
            command.push_back(word);
        }
    }
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::unique_ptr<ChildProcess> SwaySession::start(const std::vector<std::string>& argv, const std::string& log,
                                                 const std::map<std::string, std::optional<std::string>>& environment) const {
    ChildOptions options;
    options.outputFile = scratch_.file(log);
    options.environment = {{"WAYLAND_DISPLAY", waylandDisplay_},
                           {"SWAYSOCK", swaySocket_},
                           {"XDG_RUNTIME_DIR", scratch_.file("runtime")},
                           {"HOME", scratch_.path()}};
    if (xDisplay_.empty()) {
        options.environment["DISPLAY"] = std::nullopt;
    } else {
        options.environment["DISPLAY"] = xDisplay_;
    }
    for (const auto& [name, value] : environment) options.environment[name] = value;
    return std::make_unique<ChildProcess>(inside(argv), options);
}

std::optional<int> SwaySession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    std::unique_ptr<ChildProcess> child = start(argv, "run.log");
    return child->waitForExit(timeout);
}

std::optional<platform::Image> SwaySession::screenshot(const std::string& output) const {
    const std::string file = scratch_.file("shot-" + std::to_string(++shots_) + ".png");
    std::vector<std::string> grim = {findProgram("grim")};
    if (!output.empty()) grim.insert(grim.end(), {"-o", output});
    grim.push_back(file);
    if (run(grim, std::chrono::seconds(10)) != 0) return std::nullopt;
    std::string why;
    std::optional<platform::Image> picture = platform::readPng(file, why);
    std::remove(file.c_str());
    return picture;
}

bool SwaySession::type(const std::vector<std::string>& keys) const {
    std::vector<std::string> wtype = {findProgram("wtype"), "-s", "150"};
    wtype.insert(wtype.end(), keys.begin(), keys.end());
    return run(wtype, std::chrono::seconds(10)) == 0;
}

bool SwaySession::point(const std::vector<std::string>& actions) const {
    std::vector<std::string> pointer = {SINKWELL_VIRTUAL_POINTER};
    pointer.insert(pointer.end(), actions.begin(), actions.end());
    return run(pointer, std::chrono::seconds(10)) == 0;
}

}  // namespace e2e
