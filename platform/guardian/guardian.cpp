#include "platform/guardian/guardian.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/backend/monotonic_clock.h"
#include "platform/backend/protection_state.h"
#include "platform/guardian/child_run.h"
#include "platform/guardian/connection.h"
#include "platform/guardian/ending_signals.h"
#include "platform/guardian/input_relay.h"
#include "platform/guardian/screen_cover.h"
#include "platform/lock/input_grab.h"
#include "platform/lock/instance_lock.h"
#include "platform/lock/link_protocol.h"
#include "platform/lock/monitor_layout.h"
#include "platform/lock/sleep_lock.h"

namespace platform::guardian {

namespace {

constexpr int crashLimit = 5;
constexpr uint64_t crashWindow = 60000;  // milliseconds
// How often the guardian looks again while nothing happens: a device still
// to be asked for, a poll that failed.
constexpr int idleTurn = 100;

// A request about a window that is already gone is expected now and then;
// nothing the guardian asks for may end it.
int ignoreProtocolError(Display*, XErrorEvent*) {
    return 0;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    if (WEXITSTATUS(status) == lock::exitCode(lock::ExitStatus::OutOfMemory)) return "ran out of memory";
    return "ended with status " + std::to_string(WEXITSTATUS(status)) + " before the saver woke";
}

// The program's own end before anything covered the screen: a refusal, a
// display gone, or a saver that had nothing to do.
bool isProgramsOwnEnd(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) <= lock::exitCode(lock::ExitStatus::Refused);
}

class Guardian {
  public:
    Guardian(char** argv, std::unique_ptr<Connection> windows, std::unique_ptr<Connection> input)
        : argv_(argv),
          windows_(std::move(windows)),
          input_(std::move(input)),
          layout_(lock::queryMonitorLayout(windows_->display(), DefaultRootWindow(windows_->display()))),
          relay_(std::make_unique<InputRelay>(input_->display(), layout_)),
          cover_(std::make_unique<ScreenCover>(windows_->display(), layout_, ourProcess())) {
        // The latched password stays out of swap, as the child's does.
        ::mlock(&latched_, sizeof latched_);
    }
    ~Guardian() {
        // The child first, then the windows, then the grabs.
        child_.reset();
        cover_.reset();
        relay_.reset();
        explicit_bzero(&latched_, sizeof latched_);
    }

    // The status to end with; endingSignal() tells whether a signal ended it.
    int run();
    int endingSignal() const { return endingSignal_; }

  private:
    void startChild();
    // What the child's end means: the status to end with, or none to go on.
    std::optional<int> childEnded(int status);
    void readReports();
    void relayInput();
    void relay(const InputEvent& event);
    // The grabs were broken: the releases of the keys held then went to
    // nobody, so the child is told every key it thinks down is up.
    void releaseKeysHeld();
    // No child is started again: the screen stays black and grabbed until a
    // signal ends the guardian.
    void hold(const char* why);
    // Takes both grabs and covers the screen, showing `picture` (a pixmap)
    // or else the screen as it was; false, with the status to end with in
    // end_, when another program keeps the keyboard or the pointer.
    bool takeTheScreen(Pixmap picture);
    // Waits for something to happen: a signal, input, the child.
    void waitForEvents();
    // The lock's processes: the guardian and its child, whose windows in
    // the overlay are the lock's own.
    std::function<bool(pid_t)> ourProcess() {
        return [this](pid_t process) { return process == ::getpid() || (child_ && child_->pid() == process); };
    }
    // Another client or the server ended a connection: a new one takes its
    // place, and nothing of the lock lets go meanwhile.
    // The status to end with when the display itself went away.
    std::optional<int> replaceLostConnections();
    void replaceInputConnection(std::unique_ptr<Connection> connection);
    void replaceWindowsConnection(std::unique_ptr<Connection> connection);

    char** argv_;
    std::unique_ptr<Connection> windows_;
    std::unique_ptr<Connection> input_;
    lock::MonitorLayout layout_;
    std::unique_ptr<InputRelay> relay_;
    std::unique_ptr<ScreenCover> cover_;
    lock::SleepLock sleepLock_ = lock::SleepLock::fromEnvironment();
    // Declared last, so that the child goes first.
    std::unique_ptr<ChildRun> child_;
    // The child has the saver's window: input goes to it from now on.
    bool childDraws_ = false;
    bool childWoke_ = false;
    // What the child's dialogs cover of the saver's window.
    Rect overlaid_;
    // The keys the child was told of as pressed and not yet released.
    std::map<uint8_t, InputEvent> keysDown_;
    bool holding_ = false;
    // The status to end with, decided in the middle of a turn.
    std::optional<int> end_;
    ProtectionState latched_;
    std::deque<uint64_t> crashes_;
    bool pollComplaintMade_ = false;
    int endingSignal_ = 0;
};

int Guardian::run() {
    // The program starts at once: its start-up and its checks take their
    // time while nothing is held yet, and the grabs and the cover follow as
    // soon as it asks for its window.
    startChild();
    for (;;) {
        if (end_) return *end_;
        waitForEvents();
        if ((endingSignal_ = EndingSignals::received()) != 0) {
            std::fprintf(stderr, "sinkwell: ended by signal %d (%s); the screen is given back\n", endingSignal_,
                         strsignal(endingSignal_));
            return 128 + endingSignal_;
        }
        if (std::optional<int> end = replaceLostConnections()) return *end;
        if (child_ && child_->link() >= 0) readReports();
        if (end_) return *end_;
        relayInput();
        if (cover_->keepUp()) {
            relay_->grabsMayBeLost();
            releaseKeysHeld();
        }
        if (!child_) continue;
        if (std::optional<int> status = child_->ended()) {
            // What the child said before it ended counts.
            if (child_->link() >= 0) readReports();
            if (std::optional<int> end = childEnded(*status)) return *end;
        }
    }
}

void Guardian::startChild() {
    keysDown_.clear();
    childDraws_ = false;
    childWoke_ = false;
    // A run started over the locked screen takes the protection latched so
    // far and never refuses.
    std::optional<ProtectionState> resumed =
        cover_->covered() ? std::optional<ProtectionState>(latched_) : std::nullopt;
    child_ = std::make_unique<ChildRun>(argv_, resumed);
    // The copy holds the stored password; only latched_ keeps it.
    if (resumed) explicit_bzero(&*resumed, sizeof *resumed);
    if (child_->started()) return;
    std::fprintf(stderr, "sinkwell: cannot start the saver (%s)\n", child_->error().c_str());
    child_.reset();
    hold("the saver cannot be started");
}

std::optional<int> Guardian::childEnded(int status) {
    child_.reset();
    if (!cover_->covered() && isProgramsOwnEnd(status)) return WEXITSTATUS(status);
    // Once the screen is covered only a saver that woke ends the lock.
    if (cover_->covered() && childWoke_ && WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    // The window keeps the last frame; a dialog on it answers no more.
    cover_->blackOut(std::exchange(overlaid_, Rect{}));
    const uint64_t time = monotonicMilliseconds();
    crashes_.push_back(time);
    while (!crashes_.empty() && time - crashes_.front() > crashWindow) crashes_.pop_front();
    std::fprintf(stderr, "sinkwell: the saver's program %s; the screen stays locked\n", describe(status).c_str());
    if (static_cast<int>(crashes_.size()) >= crashLimit) {
        hold("the saver crashed 5 times within a minute");
        return std::nullopt;
    }
    std::fputs("sinkwell: starting the saver again\n", stderr);
    startChild();
    return std::nullopt;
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

void Guardian::hold(const char* why) {
    holding_ = true;
    // Held before anything was covered: the lock is taken now, black.
    if (!cover_->covered() && !takeTheScreen(None)) return;
    std::fprintf(stderr, "sinkwell: %s; it is not started again, and the screen stays covered and locked\n", why);
    cover_->blackOut();
    // Black and grabbed: locked, and the machine may sleep.
    sleepLock_.release();
}

void Guardian::readReports() {
    lock::Packet packet;
    lock::Received received;
    while ((received = lock::receivePacket(child_->link(), packet)) == lock::Received::Packet) {
        switch (packet.type) {
            case lock::PacketType::Latched:
                if (std::optional<ProtectionState> state = packet.as<ProtectionState>()) {
                    latched_ = *state;
                    explicit_bzero(&*state, sizeof *state);
                }
                explicit_bzero(packet.payload.data(), packet.payload.size());
                break;
            case lock::PacketType::WantWindow:
                // The program's checks have passed: the lock is taken now.
                if (!cover_->covered() && !takeTheScreen(packet.as<uint32_t>().value_or(None))) return;
                childDraws_ = lock::sendValue(child_->link(), lock::PacketType::SaverWindow,
                                              static_cast<uint32_t>(cover_->saverWindow()));
                break;
            case lock::PacketType::FirstFrame:
                cover_->pictureShown();
                // Covered, grabbed and drawn: the machine may sleep.
                sleepLock_.release();
                break;
            case lock::PacketType::Woke:
                // The saver ends: nothing more is for it.
                childWoke_ = true;
                childDraws_ = false;
                break;
            case lock::PacketType::Overlaid: overlaid_ = packet.as<Rect>().value_or(overlaid_); break;
            default: break;
        }
    }
    if (received == lock::Received::Closed) child_->closeLink();
}

void Guardian::relayInput() {
    // Input from before the screen is covered is dropped, never replayed:
    // nobody saw what it was typed into. Nothing is grabbed before then.
    std::vector<InputEvent> events = relay_->take();
    for (const InputEvent& event : events) relay(event);
    // The keys may be the password, typed.
    if (!events.empty()) explicit_bzero(events.data(), events.size() * sizeof(InputEvent));
}

void Guardian::relay(const InputEvent& event) {
    if (holding_ || !childDraws_ || !child_ || child_->link() < 0) return;
    if (event.kind == InputEvent::Kind::KeyDown) {
        // Kept only to tell the key's release: not what it typed.
        InputEvent held = event;
        held.character = 0;
        keysDown_[event.virtualKey] = held;
    }
    if (event.kind == InputEvent::Kind::KeyUp) keysDown_.erase(event.virtualKey);
    lock::sendValue(child_->link(), lock::PacketType::Input, event);
}

void Guardian::releaseKeysHeld() {
    std::map<uint8_t, InputEvent> held = std::exchange(keysDown_, {});
    for (auto& [key, event] : held) {
        event.kind = InputEvent::Kind::KeyUp;
        event.character = 0;
        relay(event);
    }
}

void Guardian::waitForEvents() {
    // Xlib may hold events it read already; they do not wake poll().
    if (windows_->lost() || input_->lost()) return;
    if (XPending(windows_->display()) > 0 || XPending(input_->display()) > 0) return;
    const int link = child_ && child_->link() >= 0 ? child_->link() : -1;
    pollfd watched[4] = {{EndingSignals::descriptor(), POLLIN, 0},
                         {ConnectionNumber(input_->display()), POLLIN, 0},
                         {ConnectionNumber(windows_->display()), POLLIN, 0},
                         {link, POLLIN, 0}};
    // A child that ends wakes the poll through its signal; only a device
    // still to be asked for needs a turn while nothing happens.
    const int timeout = relay_->holdsEveryDevice() ? -1 : idleTurn;
    if (::poll(watched, 4, timeout) < 0 && errno != EINTR) {
        // Nothing here may end the lock: the guardian goes on looking, a
        // turn at a time.
        if (!pollComplaintMade_) {
            pollComplaintMade_ = true;
            std::fprintf(stderr, "sinkwell: the guardian cannot wait for events (%s); the screen stays locked\n",
                         std::strerror(errno));
        }
        timespec pause{0, idleTurn * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    EndingSignals::drain();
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
    relay_ = std::make_unique<InputRelay>(input_->display(), layout_);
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
    if (holding_) return;
    // The program drew into the windows that went: it starts again, over
    // the new ones.
    child_.reset();
    startChild();
}

}  // namespace

std::optional<int> guard(char** argv) {
    if (std::getenv(lock::linkVariable) != nullptr) return std::nullopt;
    Connection::surviveLostConnections();
    auto windows = std::make_unique<Connection>();
    auto input = std::make_unique<Connection>();
    if (windows->display() == nullptr || input->display() == nullptr) return std::nullopt;
    XSetErrorHandler(ignoreProtocolError);

    lock::InstanceLock instance;
    if (instance.heldElsewhere()) {
        std::fputs("sinkwell: another saver runs on this display already; this one ends without covering the screen\n",
                   stderr);
        return lock::exitCode(lock::ExitStatus::Finished);
    }
    if (!EndingSignals::install()) return std::nullopt;
    int signal = 0;
    int status = 0;
    {
        // The child, the windows, the grabs and the connections are all gone
        // when the guardian is.
        Guardian guardian(argv, std::move(windows), std::move(input));
        status = guardian.run();
        signal = guardian.endingSignal();
    }
    // Before the process ends as the signal would end it.
    if (signal != 0) EndingSignals::endBy(signal);
    return status;
}

}  // namespace platform::guardian
