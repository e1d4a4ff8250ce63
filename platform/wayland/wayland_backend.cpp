#include "platform/wayland/wayland_backend.h"

#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/backend/monotonic_clock.h"
#include "platform/backend/run_end.h"
#include "platform/wayland/lock_path.h"
#include "platform/wayland/output_capture.h"
#include "platform/wayland/output_resolution.h"
#include "platform/wayland/scene_composition.h"

namespace platform::wayland {

WaylandBackend::WaylandBackend(std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)),
      guardian_(lockPathOf(*connection_) == LockPath::SessionLock ? lock::ChildLink::WhenGuardianGoes::RunGoesOnAlone
                                                                  : lock::ChildLink::WhenGuardianGoes::RunEnds),
      sinking_(&sinkingOutput(*connection_)),
      screen_(Size{std::max(1, sinking_->pixels.width), std::max(1, sinking_->pixels.height)}),
      seat_(*connection_, pending_, seatHooks()) {
    seat_.setCursor(Point{screen_.size().width / 2, screen_.size().height / 2});
    connection_->outputAdded = [this](Output& output) {
        if (covers_) covers_->cover(output);
    };
    connection_->outputRemoved = [this](Output& output) {
        if (covers_) covers_->forget(output);
        // The sinking output gone, the saver goes on drawing into a screen
        // no one sees; the other outputs stay covered.
        if (&output == sinking_) sinking_ = nullptr;
    };
    // Under a guardian, the guardian holds it.
    if (!guardian_.active()) instanceLock_.emplace(instanceLockPath(connection_->socketName()));
    connection_->roundtrip();
}

WaylandBackend::~WaylandBackend() {
    unlock();
}

std::unique_ptr<Surface> WaylandBackend::createSurface(Size size) {
    return std::make_unique<MemorySurface>(size);
}

void WaylandBackend::captureScreen(Surface& target, const Rect& area) {
    // The desktop is taken once, when the first window over the whole screen
    // (the saver's) is made: nothing covers it yet. What smaller windows
    // start out showing is the screen as composed so far.
    // A run that goes on after a crash would find the compositor's own
    // locked screen there, not the desktop: its screen stays black.
    if (!captured_ && !guardian_.goesOnFromACrash() && area.containsRect(Rect::fromSize({}, screen_.size()))) {
        captured_ = true;
        std::string why;
        if (std::optional<Image> picture = captureOutput(*connection_, *sinking_, why)) {
            screen_.putImage(*picture, {0, 0});
        } else {
            std::fprintf(stderr, "sinkwell: the screen's picture cannot be taken (%s); the saver sinks a black one\n",
                         why.c_str());
        }
    }
    target.copyFrom(screen_, area, {0, 0});
}

bool WaylandBackend::checkBeforeCovering(std::function<void()> check) {
    // Asked at the saver's start, before its window and the screen copy: a
    // compositor that cannot be locked is said so before anything else.
    if (lockPathOf(*connection_) == LockPath::None) {
        endRunEarly(EarlyEnd::CannotCover, "the Wayland compositor at " + connection_->socketName() +
                                               " offers neither ext_session_lock_v1 nor zwlr_layer_shell_v1 with "
                                               "zwlr_input_inhibit_manager_v1: the saver cannot lock it and does not "
                                               "start");
    }
    coverCheck_ = std::move(check);
    return true;
}

void WaylandBackend::windowShown(const Layer& layer) {
    if (layer.saver && !saverHandle_) {
        saverHandle_ = layer.window;
        lock();
    } else if (!saverHandle_ && toplevelOf(layer.window) == nullptr) {
        showToplevel(layer);
    }
}

void WaylandBackend::showToplevel(const Layer& layer) {
    if (connection_->wmBase == nullptr) {
        endRunEarly(EarlyEnd::CannotCover,
                    "the Wayland compositor at " + connection_->socketName() + " offers no xdg_wm_base for windows");
    }
    const uint16_t handle = layer.window;
    toplevels_.push_back(std::make_unique<ToplevelWindow>(*connection_, layer, toplevelOf(layer.owner), [this, handle] {
        InputEvent event;
        event.kind = InputEvent::Kind::CloseRequested;
        event.window = handle;
        pending_.push_back(event);
    }));
    wl_display_flush(connection_->display());
}

ToplevelWindow* WaylandBackend::toplevelOf(uint16_t handle) {
    for (const auto& toplevel : toplevels_) {
        if (toplevel->handle() == handle) return toplevel.get();
    }
    return nullptr;
}

ToplevelWindow* WaylandBackend::toplevelOf(wl_surface* surface) {
    for (const auto& toplevel : toplevels_) {
        if (toplevel->surface() == surface) return toplevel.get();
    }
    return nullptr;
}

void WaylandBackend::windowHidden(uint16_t window) {
    if (saverHandle_ && *saverHandle_ == window) {
        unlock();
        saverHandle_.reset();
        // The program let the saver end: the run's end is no crash.
        guardian_.woke();
    }
    std::erase_if(toplevels_,
                  [window](const std::unique_ptr<ToplevelWindow>& toplevel) { return toplevel->handle() == window; });
}

void WaylandBackend::lock() {
    // Run here, so that its cost falls in the time before the first frame,
    // and still before anything is shown; a check that fails ends the run.
    if (coverCheck_) std::exchange(coverCheck_, nullptr)();
    // The session lock where the compositor offers it, as the lockers made
    // for it prefer it: it alone keeps the session locked should the saver
    // die.
    if (lockPathOf(*connection_) != LockPath::SessionLock) {
        // The layer shell's surfaces and inhibitor end with the client that
        // holds them: only the guardian can hold them past a crash of the
        // program, and it starts every saver there.
        endRunEarly(EarlyEnd::CannotCover,
                    "the saver locks a Wayland compositor's layer shell only under its guardian, which did not "
                    "start");
    }
    lockSession();
    // Every other window is composed into the saver's from now on.
    toplevels_.clear();
    covers_ = std::make_unique<OutputCovers>(*connection_, sinking_, sessionLock_.get());
    covers_->coverAll();
    connection_->roundtrip();
    updateScreen();
}

void WaylandBackend::lockSession() {
    SessionLock::Answer answer = SessionLock::Answer::Locked;
    sessionLock_ = SessionLock::request(*connection_, answer);
    if (answer == SessionLock::Answer::Refused) {
        endRunEarly(EarlyEnd::InputHeldElsewhere,
                    "another program has locked the Wayland session (a screen locker runs): not locking");
    }
    if (answer == SessionLock::Answer::ConnectionLost) connectionLost();
    // From here on the compositor keeps the session locked, whatever
    // becomes of this run.
    guardian_.send(lock::PacketType::Locked);
}

void WaylandBackend::unlock() {
    if (covers_ && !covers_->empty()) awaitKeysReleased();
    // The session is given back first, so that the desktop comes straight
    // after the saver's last frame; the lock surfaces are of no use after.
    if (sessionLock_) {
        sessionLock_->unlockAndDestroy();
        sessionLock_.reset();
    }
    covers_.reset();
    connection_->roundtrip();
}

void WaylandBackend::readGuardian() {
    lock::Packet packet;
    while (guardian_.take(packet)) {
        if (packet.type != lock::PacketType::GiveBack) continue;
        // A signal ends the saver: the session is the user's again, as it
        // is when the saver wakes.
        unlock();
        endRunEarly(EarlyEnd::GivenBack, "");
    }
}

void WaylandBackend::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    if (!saverHandle_) {
        // Each window shows its own picture, wherever the compositor put it.
        for (const ScenePiece& piece : changed) {
            for (const Layer& layer : layers) {
                if (ToplevelWindow* toplevel = toplevelOf(layer.window)) toplevel->changed(layer, piece.area);
            }
        }
        updateScreen();
        return;
    }
    for (const ScenePiece& piece : changed) {
        composePiece(screen_, layers, piece);
        if (covers_) covers_->changed(piece.area);
    }
    updateScreen();
}

void WaylandBackend::updateScreen() {
    for (const auto& toplevel : toplevels_) {
        toplevel->update();
        if (!toplevel->failure().empty()) std::fprintf(stderr, "sinkwell: %s\n", toplevel->failure().c_str());
    }
    if (covers_) covers_->update(screen_);
}

void WaylandBackend::sendDrawn() {
    if (wl_display_flush(connection_->display()) < 0 && errno != EAGAIN) connectionLost();
}

bool WaylandBackend::wait(std::optional<uint64_t> deadline, uint64_t now) {
    wl_display* display = connection_->display();
    seat_.repeatKey(now);
    if (!pending_.empty()) return true;
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) connectionLost();
    }
    if (!pending_.empty()) {
        wl_display_cancel_read(display);
        return true;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        connectionLost();
    }
    const uint64_t time = now;
    std::optional<uint64_t> until = deadline;
    if (std::optional<uint64_t> repeat = seat_.repeatDeadline()) until = until ? std::min(*until, *repeat) : *repeat;
    long long timeout = -1;
    if (until) timeout = *until > time ? static_cast<long long>(*until - time) : 0;
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {guardian_.descriptor(), POLLIN, 0}};
    const int ready = poll(watched, 2, static_cast<int>(std::min<long long>(timeout, INT_MAX)));
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(display) < 0) connectionLost();
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) connectionLost();
    if (ready > 0 && watched[1].revents != 0) readGuardian();
    if (sessionLock_ && sessionLock_->takenAway()) {
        guardian_.send(lock::PacketType::LockEnded);
        endRunEarly(EarlyEnd::LockGone,
                    "the Wayland compositor ended the session lock: the session is not locked any more");
    }
    reportFocusLoss();
    // A frame callback may have come: what waited for it goes out now.
    updateScreen();
    seat_.repeatKey(this->now());
    // What came in was handled here already, and may have changed anything.
    return true;
}

std::optional<InputEvent> WaylandBackend::takeInput() {
    if (pending_.empty()) return std::nullopt;
    InputEvent event = pending_.front();
    pending_.pop_front();
    return event;
}

uint64_t WaylandBackend::now() {
    return monotonicMilliseconds();
}

void WaylandBackend::moveCursor(Point position) {
    // A Wayland client cannot move the pointer; the program's idea of where
    // it is moves, and the motion is reported as a real one would be.
    seat_.setCursor(position);
    pending_.push_back(InputEvent::motionTo(position));
}

void WaylandBackend::setCursorVisible(bool visible) {
    seat_.setCursorVisible(visible);
}

int WaylandBackend::dotsPerInch() {
    if (sinking_ == nullptr) return 96;
    return outputDotsPerInch(sinking_->pixels, sinking_->logical, sinking_->scale);
}

std::string WaylandBackend::taskEnded() {
    unlock();
    return "";
}

void WaylandBackend::connectionLost() {
    // A connection the compositor closed has no error of its own to tell.
    const std::string why = connection_->failure();
    endRunEarly(EarlyEnd::DisplayLost, "the Wayland compositor went away" + (why.empty() ? "" : " (" + why + ")"));
}

}  // namespace platform::wayland
