// The saver's window: the guardian's, mapped over the screen and kept on top
// by the guardian, which also holds the keyboard and the pointer. The
// program draws into it and gets its input over the guardian's link.
#include <utility>

#include "platform/backend/run_end.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_backend_parts.h"

namespace platform::x11 {

bool X11Backend::checkBeforeCovering(std::function<void()> check) {
    coverCheck_ = std::move(check);
    return true;
}

::Window X11Backend::requestSaverWindow(Pixmap picture) {
    // Mapped over the screen, the window shows the screen as it was (or,
    // after a crash, the last frame), or `picture` when there is one.
    const uint32_t id = static_cast<uint32_t>(picture);
    const lock::Packet answer = guardian_.ask(
        lock::PacketType::WantWindow,
        picture == None ? std::span<const std::byte>{} : std::as_bytes(std::span<const uint32_t, 1>(&id, 1)),
        lock::PacketType::SaverWindow);
    const std::optional<uint32_t> window = answer.as<uint32_t>();
    if (!window || *window == None) guardian_.guardianGone();
    return *window;
}

void X11Backend::showSaver(const Layer& layer) {
    // Run here rather than at start, so that its cost (loading fonts, say)
    // falls in the time before the saver's first frame, and still before
    // anything is shown. A check that fails ends the run here, in the middle
    // of creating the window, with nothing of it on the screen and nothing
    // left to finish.
    if (coverCheck_) std::exchange(coverCheck_, nullptr)();
    if (!guardian_.active()) {
        // Only the guardian can hold a lock that outlives a crash of the
        // program; it starts every saver on a display.
        endRunEarly(EarlyEnd::CannotCover,
                    "the saver runs on an X display only under its guardian, which did not start");
    }
    Display* d = display();
    saverHandle_ = layer.window;
    saverWindow_ = requestSaverWindow(pictureSurface_ ? pictureSurface_->pixmap() : None);
    // The screen stays black should the guardian's windows go.
    backupCover_ = std::make_unique<lock::BackupCover>(d, saverWindow_);
    // The window is the guardian's; its exposures are the program's to draw.
    XSelectInput(d, saverWindow_, ExposureMask);
    XDefineCursor(d, saverWindow_, pointerShapes_.shape(cursorVisible_));
    presenter_ = std::make_unique<SaverPresenter>(connection_->requests(), saverWindow_, layer.window, windowGc_.get(),
                                                  format_->pixels.pixelOf(0));
    // Started by the server's own screen-saver timer (xss-lock), the saver
    // would sink unseen behind the server's blanking: end that blanking. The
    // server may blank again after its next timeout, as power saving.
    XForceScreenSaver(d, ScreenSaverReset);
    // Every other top-level window is composed into the saver from now on.
    ownWindows_.clear();
    XFlush(d);
}

void X11Backend::hideSaver() {
    Display* d = display();
    // The program let the saver end: its end is no crash.
    guardian_.woke();
    XSelectInput(d, saverWindow_, NoEventMask);
    presenter_->windowLeaving(shownLayers_);
    presenter_.reset();
    backupCover_.reset();
    saverWindow_ = None;
    saverHandle_.reset();
    std::erase_if(shownLayers_, [](const Layer& layer) { return layer.surface == nullptr; });
    // What was composed into the saver needs windows of its own again.
    for (const Layer& layer : shownLayers_) showOwnWindow(layer);
    XFlush(d);
}

}  // namespace platform::x11
