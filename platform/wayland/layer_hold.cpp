/*
 * Holds the lock on the guardian's side while a child draws the picture. The child's packets enter
 * through report(): one has the memory shared, one has the outputs covered, and later ones mark
 * damage that showChanges() passes from the shared screen to the covers. Seat events gather in
 * input_ and leave through takeInput(), which hands them over only while childDraws_ is set. The
 * screen has to be shared before the cover goes up, since its first picture is captured from the
 * output itself.
 */
#include "platform/wayland/layer_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/backend/monotonic_clock.h"
#include "platform/wayland/output_capture.h"
#include "platform/wayland/output_resolution.h"

namespace platform::wayland {

namespace {

// How long the saver's end waits for the keys held to be let go.
constexpr uint64_t releasePatience = 1000;  // milliseconds

}  // namespace

LayerHold::LayerHold(std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)),
      sinking_(&sinkingOutput(*connection_)),
      seat_(*connection_, input_,
            SeatInput::Hooks{
                .place = [this](wl_surface* surface, double x, double y) -> std::optional<Point> {
                    // Until cover() has run there is no surface of ours to place a pointer on.
                    if (!covers_) return std::nullopt;
                    return covers_->place(surface, x, y, Size{shape_.width, shape_.height});
                },
                .keyboardEntered = nullptr,
                .keyboardLeft = nullptr,
            }) {
    // At least one pixel a side: a size of zero could be neither mapped nor accepted by the child.
    shape_.width = std::max(1, sinking_->pixels.width);
    shape_.height = std::max(1, sinking_->pixels.height);
    shape_.dotsPerInch = outputDotsPerInch(sinking_->pixels, sinking_->logical, sinking_->scale);
    seat_.setCursor(Point{shape_.width / 2, shape_.height / 2});
    connection_->outputAdded = [this](Output& output) {
        if (covers_) covers_->cover(output);
    };
    connection_->outputRemoved = [this](Output& output) {
        if (covers_) covers_->forget(output);
        // The pointer would dangle otherwise; shape_ keeps the old size, and shareScreen() then
        // skips the capture.
        if (&output == sinking_) sinking_ = nullptr;
    };
}

LayerHold::~LayerHold() {
    // The surfaces before the memory they show.
    covers_.reset();
    inhibitor_.reset();
    // Destroying the objects only queues requests; this sends them and waits until the compositor
    // has handled them.
    connection_->roundtrip();
    screen_.reset();
    if (mapped_ != nullptr) ::munmap(mapped_, bytes_);
    if (screenMemory_ >= 0) ::close(screenMemory_);
}

bool LayerHold::readyToWait() {
    wl_display* display = connection_->display();
    wl_display_dispatch_pending(display);
    wl_display_flush(display);
    // A repeat that is due can add to input_, so this comes before the check below.
    seat_.repeatKey(monotonicMilliseconds());
    return input_.empty();
}

int LayerHold::timeout() const {
    const std::optional<uint64_t> repeat = seat_.repeatDeadline();
    if (!repeat) return -1;
    const uint64_t time = monotonicMilliseconds();
    // A deadline already past gives 0, as the unsigned difference would wrap: 5200 at time 5000
    // waits 200, at 5300 not at all.
    return *repeat > time ? static_cast<int>(std::min<uint64_t>(*repeat - time, INT_MAX)) : 0;
}

bool LayerHold::dispatch() {
    wl_display* display = connection_->display();
    pollfd readable{descriptor(), POLLIN, 0};
    // Read only what is there: the guardian waits in its own poll.
    const int ready = ::poll(&readable, 1, 0);
    // wl_display_dispatch blocks when there is nothing to read, so it is called only after poll
    // found something.
    if ((ready > 0 ? wl_display_dispatch(display) : wl_display_dispatch_pending(display)) < 0) return false;
    seat_.repeatKey(monotonicMilliseconds());
    // A frame callback may have come: what waited for it goes out now.
    showChanges();
    // EAGAIN means the socket is full, not lost: the rest goes out with a later flush.
    return wl_display_flush(display) >= 0 || errno == EAGAIN;
}

bool LayerHold::report(const lock::Packet& packet, int link) {
    switch (packet.type) {
        case lock::PacketType::WantScreen: shareScreen(link); break;
        case lock::PacketType::WantWindow:
            // A later run finds the covers still up and is only answered; the inhibitor is not
            // taken twice.
            if (!covers_ && !cover()) return false;
            // Typed before the cover was up, into nothing anyone saw: dropped.
            input_.clear();
            childDraws_ = lock::sendPacket(link, lock::PacketType::SaverWindow);
            break;
        case lock::PacketType::Damage:
            if (std::optional<lock::Damage> damage = packet.as<lock::Damage>(); damage && covers_) {
                // The count comes from the child, so it is capped to keep the index inside areas.
                const uint32_t count = std::min<uint32_t>(damage->count, lock::Damage::mostAreas);
                for (uint32_t i = 0; i < count; ++i) covers_->changed(damage->areas[i]);
                showChanges();
            }
            break;
        case lock::PacketType::CursorShown:
            if (std::optional<uint8_t> shown = packet.as<uint8_t>()) seat_.setCursorVisible(*shown != 0);
            break;
        case lock::PacketType::Overlaid: overlaid_ = packet.as<Rect>().value_or(overlaid_); break;
        // The saver ends: nothing more is for it.
        case lock::PacketType::Woke: childDraws_ = false; break;
        default: break;
    }
    return true;
}

void LayerHold::shareScreen(int link) {
    // The memory is made once: a later run gets the same descriptor, with the last frame still in
    // it.
    if (screenMemory_ < 0) {
        // Widened before multiplying, so that a large output does not overflow int; 1920 by 1080
        // at 4 bytes a pixel gives 8294400.
        bytes_ = static_cast<size_t>(shape_.width) * static_cast<size_t>(shape_.height) * sizeof(Color);
        screenMemory_ = ::memfd_create("sinkwell-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (screenMemory_ < 0 || ::ftruncate(screenMemory_, static_cast<off_t>(bytes_)) != 0 ||
            (mapped_ = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, screenMemory_, 0)) == MAP_FAILED) {
            // The child gets a screen without memory, which it takes for
            // none, and ends.
            std::fprintf(stderr, "sinkwell: no shared memory for the saver's screen (%s)\n", std::strerror(errno));
            // MAP_FAILED is not null, and the destructor would try to unmap it.
            mapped_ = nullptr;
            if (screenMemory_ >= 0) ::close(screenMemory_);
            // Back to -1, so that the next request tries again from the start.
            screenMemory_ = -1;
            lock::sendValue(link, lock::PacketType::Screen, shape_);
            return;
        }
        // The child may draw into it, but not make it smaller under the
        // guardian's reading.
        ::fcntl(screenMemory_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
        screen_ = std::make_unique<MemorySurface>(Size{shape_.width, shape_.height}, static_cast<Color*>(mapped_));
        // Taken before anything covers the output: what the saver sinks.
        std::string why;
        std::optional<Image> picture = sinking_ ? captureOutput(*connection_, *sinking_, why) : std::nullopt;
        if (picture) {
            screen_->putImage(*picture, {0, 0});
        } else {
            std::fprintf(stderr, "sinkwell: the screen's picture cannot be taken (%s); the saver sinks a black one\n",
                         why.c_str());
        }
    }
    lock::sendValue(link, lock::PacketType::Screen, shape_, screenMemory_);
}

bool LayerHold::cover() {
    // The keyboard and the pointer first: no key pressed at the moment the
    // saver appears goes elsewhere.
    inhibitor_ = InputInhibitor::take(*connection_);
    if (!inhibitor_) {
        std::fprintf(stderr, "sinkwell: %s\n", inhibitorHeldElsewhere);
        return false;
    }
    covers_ = std::make_unique<OutputCovers>(*connection_, sinking_, nullptr);
    covers_->coverAll();
    // The compositor's answers to the new surfaces come in here, before a picture is put on them.
    connection_->roundtrip();
    if (screen_) covers_->showAll(screen_->size());
    showChanges();
    return true;
}

void LayerHold::showChanges() {
    if (covers_ && screen_) covers_->update(*screen_);
}

std::vector<InputEvent> LayerHold::takeInput() {
    std::vector<InputEvent> taken;
    // Events that came while no child draws are dropped below, not kept for the next run.
    if (childDraws_) taken.assign(input_.begin(), input_.end());
    // The keys may be the password, typed.
    for (InputEvent& event : input_) explicit_bzero(&event, sizeof event);
    input_.clear();
    return taken;
}

void LayerHold::childGone() {
    childDraws_ = false;
    seat_.setCursorVisible(false);
    if (!screen_) return;
    // Emptied as it is read, so that the next run starts with no dialogs to black out.
    const Rect dialogs = std::exchange(overlaid_, Rect{});
    screen_->fill(dialogs, 0);
    if (covers_) covers_->changed(dialogs);
    showChanges();
}

void LayerHold::blackOut() {
    childDraws_ = false;
    if (!screen_) return;
    screen_->fill(Rect::fromSize({}, screen_->size()), 0);
    if (covers_) covers_->showAll(screen_->size());
    showChanges();
}

void LayerHold::release() {
    const uint64_t until = monotonicMilliseconds() + releasePatience;
    // With no covers up there is nothing to wait for, and the loop is skipped.
    while (covers_ && seat_.keysHeld()) {
        const uint64_t time = monotonicMilliseconds();
        if (time >= until) break;
        // The result does not matter here, since whatever input is at hand is dropped below.
        readyToWait();
        pollfd readable{descriptor(), POLLIN, 0};
        // Waits at most for what is left of the patience: 300 ms in, 700 remain. A lost connection
        // ends the wait early.
        if (::poll(&readable, 1, static_cast<int>(until - time)) > 0 && !dispatch()) break;
        input_.clear();
    }
    input_.clear();
    covers_.reset();
    inhibitor_.reset();
    connection_->roundtrip();
}

}  // namespace platform::wayland
