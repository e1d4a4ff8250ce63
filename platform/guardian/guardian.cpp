#include "platform/guardian/guardian.h"

#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/guardian/child_run.h"
#include "platform/guardian/connection.h"
#include "platform/guardian/ending_signals.h"
#include "platform/guardian/guardian_loop.h"
#include "platform/guardian/input_opening.h"
#include "platform/guardian/input_relay.h"
#include "platform/guardian/screen_cover.h"
#include "platform/lock/bench_start.h"
#include "platform/lock/input_grab.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/link_protocol.h"
#include "platform/lock/monitor_layout.h"
#include "platform/lock/sleep_lock.h"
#include "platform/lock/xwayland_detection.h"

namespace platform::guardian {

namespace {

// How often the guardian looks again while nothing happens: a device still
// to be asked for.
constexpr int idleTurn = 100;

// A request about a window that is already gone is expected now and then;
// nothing the guardian asks for may end it.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

class Guardian final : public GuardianLoop {
  public:
    Guardian(char** argv, std::unique_ptr<Connection> windows, std::unique_ptr<Connection> input,
             lock::MonitorLayout layout)
        : GuardianLoop(argv),
          windows_(std::move(windows)),
          input_(std::move(input)),
          layout_(std::move(layout)),
          relay_(std::make_unique<InputRelay>(input_->display())) {}
    ~Guardian() override {
        // The child first, then the windows, then the grabs.
        stopChild();
        cover_.reset();
        relay_.reset();
    }

  private:
    bool locked() const override { return cover_ && cover_->covered(); }
    // The cover is made ready while the program starts; nothing is grabbed
    // or shown yet.
    void firstRunStarted() override { getReady(); }
    void getReady();
    void runStarting() override {
        keysDown_.clear();
        childDraws_ = false;
    }
    // Another client or the server ended a connection: a new one takes its
    // place, and nothing of the lock lets go meanwhile.
    std::optional<int> beforeReports() override { return end_ ? end_ : replaceLostConnections(); }
    void afterReports() override;
    void report(const lock::Packet& packet) override;
    void watch(std::vector<pollfd>& watched) override;
    // A device still to be asked for needs a turn while nothing happens.
    int idleTimeout() const override { return relay_->holdsEveryDevice() ? -1 : idleTurn; }
    bool nothingAtHand() override;
    // The window keeps the last frame; a dialog on it answers no more.
    void crashed() override { cover_->blackOut(std::exchange(overlaid_, Rect{})); }
    // The screen stays black and grabbed until a signal ends the guardian.
    std::optional<int> held() override {
        getReady();
        // Held before anything was covered: the lock is taken now, black.
        if (!cover_->covered() && !takeTheScreen(None)) return end_;
        cover_->blackOut();
        // Black and grabbed: locked, and the machine may sleep.
        sleepLock_.release();
        return std::nullopt;
    }
    // Takes both grabs and covers the screen, showing `picture` (a pixmap)
    // or else the screen as it was; false, with the status to end with in
    // end_, when another program keeps the keyboard or the pointer.
    bool takeTheScreen(Pixmap picture);
    // The lock is taken as the program would have it taken, but showing the
    // screen as it was; the program gets the window when it asks.
    std::optional<int> lockWithoutTheProgram() override;

    void relayInput();
    void relay(const InputEvent& event);
    // The grabs were broken: the releases of the keys held then went to
    // nobody, so the child is told every key it thinks down is up.
    void releaseKeysHeld();
    // The lock's processes: the guardian and its child, whose windows in
    // the overlay are the lock's own.
    std::function<bool(pid_t)> ourProcess() {
        return [this](pid_t process) { return process == ::getpid() || (child() && child()->pid() == process); };
    }
    // The status to end with when the display itself went away.
    std::optional<int> replaceLostConnections();
    void replaceInputConnection(std::unique_ptr<Connection> connection);
    void replaceWindowsConnection(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> windows_;
    std::unique_ptr<Connection> input_;
    lock::MonitorLayout layout_;
    std::unique_ptr<InputRelay> relay_;
    std::unique_ptr<ScreenCover> cover_;
    lock::SleepLock sleepLock_ = lock::SleepLock::fromEnvironment();
    // The child has the saver's window: input goes to it from now on.
    bool childDraws_ = false;
    // What the child's dialogs cover of the saver's window.
    Rect overlaid_;
    // The keys the child was told of as pressed and not yet released.
    std::map<uint8_t, InputEvent> keysDown_;
    // The status to end with, decided in the middle of a turn.
    std::optional<int> end_;
};

void Guardian::getReady() {
    if (cover_) return;
    cover_ = std::make_unique<ScreenCover>(windows_->display(), layout_, ourProcess());
}

bool Guardian::takeTheScreen(Pixmap picture) {
    if (!relay_->grab(lock::grabPatience)) {
        std::fprintf(stderr, "sinkwell: another program holds %s: not locking\n", relay_->heldElsewhere().c_str());
        end_ = lock::exitCode(lock::ExitStatus::NotLocked);
        return false;
    }
    cover_->cover(picture);
    // What the server took in before the cover was up, and Xlib has not
    // read yet, was typed into nothing anyone saw: it is read now and
    // dropped, before the child gets input.
    XSync(input_->display(), False);
    std::vector<InputEvent> before = relay_->take();
    if (!before.empty()) explicit_bzero(before.data(), before.size() * sizeof(InputEvent));
    return true;
}

std::optional<int> Guardian::lockWithoutTheProgram() {
    sayLockedWithoutTheProgram();
    if (!takeTheScreen(None)) return end_;
    // Covered and grabbed: locked, and the machine may sleep. The program
    // draws once it asks for its window.
    sleepLock_.release();
    return std::nullopt;
}

void Guardian::afterReports() {
    relayInput();
    if (cover_->keepUp()) {
        relay_->grabsMayBeLost();
        releaseKeysHeld();
    }
}

void Guardian::report(const lock::Packet& packet) {
    switch (packet.type) {
        case lock::PacketType::WantWindow:
            // The program's checks have passed: the lock is taken now.
            if (!cover_->covered() && !takeTheScreen(packet.as<uint32_t>().value_or(None))) return;
            childDraws_ = lock::sendValue(child()->link(), lock::PacketType::SaverWindow,
                                          static_cast<uint32_t>(cover_->saverWindow()));
            break;
        case lock::PacketType::FirstFrame:
            cover_->pictureShown();
            // Covered, grabbed and drawn: the machine may sleep.
            sleepLock_.release();
            break;
        case lock::PacketType::Woke:
            // The saver ends: nothing more is for it.
            childDraws_ = false;
            break;
        case lock::PacketType::Overlaid: overlaid_ = packet.as<Rect>().value_or(overlaid_); break;
        default: break;
    }
}

void Guardian::relayInput() {
    // Input from before the screen is covered is dropped, never replayed:
    // nobody saw what it was typed into. Nothing is grabbed before then.
    std::vector<InputEvent> events = relay_->take();
    for (InputEvent& event : events) {
        event.position = lock::onProgramScreen(layout_, event.position);
        relay(event);
    }
    // The keys may be the password, typed.
    if (!events.empty()) explicit_bzero(events.data(), events.size() * sizeof(InputEvent));
}

void Guardian::relay(const InputEvent& event) {
    if (holding() || !childDraws_ || !child() || child()->link() < 0) return;
    if (event.kind == InputEvent::Kind::KeyDown) {
        // Kept only to tell the key's release: not what it typed.
        InputEvent held = event;
        held.character = 0;
        keysDown_[event.virtualKey] = held;
    }
    if (event.kind == InputEvent::Kind::KeyUp) keysDown_.erase(event.virtualKey);
    lock::sendValue(child()->link(), lock::PacketType::Input, event);
}

void Guardian::releaseKeysHeld() {
    std::map<uint8_t, InputEvent> held = std::exchange(keysDown_, {});
    for (auto& [key, event] : held) {
        event.kind = InputEvent::Kind::KeyUp;
        event.character = 0;
        relay(event);
    }
}

bool Guardian::nothingAtHand() {
    if (end_) return false;
    // Xlib may hold events it read already; they do not wake poll().
    if (windows_->lost() || input_->lost()) return false;
    return XPending(windows_->display()) == 0 && XPending(input_->display()) == 0;
}

void Guardian::watch(std::vector<pollfd>& watched) {
    watched.push_back({ConnectionNumber(input_->display()), POLLIN, 0});
    watched.push_back({ConnectionNumber(windows_->display()), POLLIN, 0});
}

std::optional<int> Guardian::replaceLostConnections() {
    for (std::unique_ptr<Connection>* lost : {&input_, &windows_}) {
        if (!(*lost)->lost()) continue;
        auto connection = std::make_unique<Connection>();
        if (connection->display() == nullptr) {
            // No new connection opens: the display itself went away.
            std::fputs("sinkwell: the X display went away\n", stderr);
            return lock::exitCode(lock::ExitStatus::NotLocked);
        }
        if (lost == &input_) {
            replaceInputConnection(std::move(connection));
        } else {
            replaceWindowsConnection(std::move(connection));
        }
    }
    return std::nullopt;
}

void Guardian::replaceInputConnection(std::unique_ptr<Connection> connection) {
    // Until the grabs are back the keys go to the focus, the saver's
    // window, which passes none of them on.
    relay_.reset();
    input_ = std::move(connection);
    relay_ = std::make_unique<InputRelay>(input_->display());
    if (cover_->covered()) relay_->grabsMayBeLost();
    releaseKeysHeld();
    std::fputs(
        "sinkwell: another client ended the saver's hold on the keyboard and the pointer; the saver takes "
        "them again\n",
        stderr);
}

void Guardian::replaceWindowsConnection(std::unique_ptr<Connection> connection) {
    // The child's own black cover lies beneath the windows that went; the
    // new ones go on top of it, black, since the picture went with them.
    const bool wasCovered = cover_->covered();
    cover_.reset();
    windows_ = std::move(connection);
    XSetErrorHandler(ignoreProtocolError);
    cover_ = std::make_unique<ScreenCover>(windows_->display(), layout_, ourProcess());
    std::fputs("sinkwell: another client ended the saver's windows; the saver covers the screen again\n", stderr);
    if (!wasCovered) return;
    cover_->blackOut();
    if (holding()) return;
    // The program drew into the windows that went: it starts again, over
    // the new ones.
    stopChild();
    startChild();
}

}  // namespace

Guarding guard(char** argv) {
    if (std::getenv(lock::linkVariable) != nullptr) return {};
    // The program's first run starts first of all, and in a copy of this
    // process: it needs no second start of the executable, and it starts
    // while the guardian gets ready. The copy goes on from here as the
    // program; nothing of the guardian's was opened yet for it to inherit
    // but the sleep lock, which it must not hold. A tool that counts the
    // program's instructions follows only a run started by exec.
    std::unique_ptr<ChildRun> first;
    if (!lock::startsThroughBenchPrefix()) {
        first = ChildRun::forkFirstRun();
        if (!first) {
            lock::SleepLock::fromEnvironment().release();
            return {};
        }
    }
    // Two threads open connections from here on.
    XInitThreads();
    Connection::surviveLostConnections();
    XSetErrorHandler(ignoreProtocolError);
    InputOpening opening;
    auto windows = std::make_unique<Connection>();
    if (windows->display() == nullptr) return {};
    // Whether the display can be locked at all is asked on the guardian's
    // own connection while the first run starts its backend; that run waits
    // for the word to go on before the program starts, so a refusal ends it
    // with nothing shown and nothing said.
    Display* const display = windows->display();
    const std::optional<lock::ServerMonitors> monitors = lock::askMonitors(display, DefaultRootWindow(display));
    if (std::optional<std::string> refusal = lock::xwaylandRefusal(display, monitors)) {
        return {.status = std::nullopt, .refusal = std::move(refusal)};
    }
    // A connection that broke while it was asked has told nothing for
    // certain, and Xlib's extensions must not be asked on it: the saver
    // does not start, as when no display opens.
    if (windows->lost()) return {};
    // A run that cannot be told is started afresh by the guardian's loop.
    if (first && !first->goOn()) first.reset();
    lock::MonitorLayout layout = lock::monitorLayout(display, DefaultRootWindow(display), monitors);
    std::unique_ptr<Connection> input = opening.wait();
    if (input->display() == nullptr) return {};

    lock::InstanceLock instance;
    if (instance.heldElsewhere()) {
        std::fputs(lock::anotherSaverRuns, stderr);
        return {.status = lock::exitCode(lock::ExitStatus::Finished), .refusal = std::nullopt};
    }
    if (!EndingSignals::install()) return {};
    // The child, the windows, the grabs and the connections are all gone
    // when the guardian is.
    return {.status =
                guardToTheEnd(std::make_unique<Guardian>(argv, std::move(windows), std::move(input), std::move(layout)),
                              std::move(first)),
            .refusal = std::nullopt};
}

}  // namespace platform::guardian
