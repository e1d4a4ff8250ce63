#include "platform/wayland/guarded_backend.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/backend/monotonic_clock.h"
#include "platform/wayland/scene_composition.h"

namespace platform::wayland {

namespace {

// The most pixels a side of an output has, as the compositor's buffers go.
constexpr int32_t largestSide = 16384;

}  // namespace

GuardedBackend::GuardedBackend(std::unique_ptr<lock::GuardianLink> link) : link_(std::move(link)) {
    int descriptor = -1;
    const lock::Packet answer = link_->ask(lock::PacketType::WantScreen, {}, lock::PacketType::Screen, &descriptor);
    const std::optional<lock::ScreenShape> shape = answer.as<lock::ScreenShape>();
    struct stat file {};
    // A screen that does not fit its memory is no screen to draw into.
    const bool fits = shape && shape->width > 0 && shape->height > 0 && shape->width <= largestSide &&
                      shape->height <= largestSide && descriptor >= 0 && ::fstat(descriptor, &file) == 0 &&
                      static_cast<uint64_t>(file.st_size) >=
                          static_cast<uint64_t>(shape->width) * static_cast<uint64_t>(shape->height) * 4;
    if (fits) {
        shape_ = *shape;
        bytes_ = static_cast<size_t>(shape->width) * static_cast<size_t>(shape->height) * 4;
        memory_ = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    if (descriptor >= 0) ::close(descriptor);
    if (!fits || memory_ == MAP_FAILED) link_->guardianGone();
    screen_ = std::make_unique<MemorySurface>(Size{shape_.width, shape_.height}, static_cast<Color*>(memory_));
    cursor_ = Point{shape_.width / 2, shape_.height / 2};
}

GuardedBackend::~GuardedBackend() {
    screen_.reset();
    if (memory_ != nullptr && memory_ != MAP_FAILED) ::munmap(memory_, bytes_);
}

std::unique_ptr<Surface> GuardedBackend::createSurface(Size size) {
    return std::make_unique<MemorySurface>(size);
}

void GuardedBackend::captureScreen(Surface& target, const Rect& area) {
    // The shared screen holds the picture the guardian took before it
    // covered anything, and what the program composed since.
    target.copyFrom(*screen_, area, {0, 0});
}

bool GuardedBackend::checkBeforeCovering(std::function<void()> check) {
    coverCheck_ = std::move(check);
    return true;
}

void GuardedBackend::windowShown(const Layer& layer) {
    if (!layer.saver || saverHandle_) return;
    // Run before anything is shown; a check that fails ends the run.
    if (coverCheck_) std::exchange(coverCheck_, nullptr)();
    saverHandle_ = layer.window;
    // The guardian covers every output and shows the shared screen on the
    // sinking one; input comes from then on.
    link_->ask(lock::PacketType::WantWindow, {}, lock::PacketType::SaverWindow);
    setCursorVisible(cursorShown_);
}

void GuardedBackend::windowHidden(uint16_t window) {
    if (!saverHandle_ || *saverHandle_ != window) return;
    // The program let the saver end: its end is no crash, and the guardian
    // gives the session back.
    link_->woke();
    saverHandle_.reset();
}

void GuardedBackend::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    // Outside the saver nothing of the program's shows on this path.
    if (!saverHandle_ || changed.empty()) return;
    Rect overlaid;
    for (const Layer& layer : layers) {
        if (layer.window != *saverHandle_) overlaid = overlaid.unite(layer.bounds);
    }
    link_->overlaid(overlaid);
    for (const ScenePiece& piece : changed) {
        composePiece(*screen_, layers, piece);
        if (damage_.count == lock::Damage::mostAreas) tellDamage();
        damage_.areas[damage_.count++] = piece.area;
    }
    tellDamage();
    link_->firstFramePresented();
}

void GuardedBackend::tellDamage() {
    if (damage_.count == 0) return;
    link_->tell(lock::PacketType::Damage, std::as_bytes(std::span<const lock::Damage, 1>(&damage_, 1)));
    damage_.count = 0;
}

bool GuardedBackend::wait(std::optional<uint64_t> deadline, uint64_t now) {
    if (!pending_.empty()) return true;
    long long timeout = -1;
    if (deadline) timeout = *deadline > now ? static_cast<long long>(*deadline - now) : 0;
    pollfd link{link_->descriptor(), POLLIN, 0};
    // Only the guardian's link brings anything: input, or its end.
    if (::poll(&link, 1, static_cast<int>(std::min<long long>(timeout, INT_MAX))) == 0) return false;
    link_->takeInput(pending_);
    return true;
}

std::optional<InputEvent> GuardedBackend::takeInput() {
    link_->takeInput(pending_);
    if (pending_.empty()) return std::nullopt;
    InputEvent event = pending_.front();
    pending_.pop_front();
    if (event.kind != InputEvent::Kind::FocusLost) cursor_ = event.position;
    return event;
}

uint64_t GuardedBackend::now() {
    return monotonicMilliseconds();
}

void GuardedBackend::moveCursor(Point position) {
    // No client can move the pointer: the program's idea of it moves, and
    // the motion is reported as a real one would be.
    cursor_ = position;
    pending_.push_back(InputEvent::motionTo(position));
}

void GuardedBackend::setCursorVisible(bool visible) {
    cursorShown_ = visible;
    if (!saverHandle_ || cursorTold_ == visible) return;
    cursorTold_ = visible;
    const uint8_t shown = visible ? 1 : 0;
    link_->tell(lock::PacketType::CursorShown, std::as_bytes(std::span<const uint8_t, 1>(&shown, 1)));
}

}  // namespace platform::wayland
