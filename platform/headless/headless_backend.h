// The headless backend: a virtual screen in memory, a virtual clock that jumps
// to the next deadline whenever the program waits, input from a script, and
// PNG snapshots. It cannot fail to open.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/memory_surface.h"
#include "platform/backend/saver_picture.h"
#include "platform/headless/script.h"

namespace platform {

struct HeadlessOptions {
    Size screen{640, 480};
    std::optional<Image> background;  // a built-in test picture when absent
    uint64_t clockStart = 0;
    std::vector<ScriptAction> script;
    std::string snapshotFile;  // written when the run ends; empty for none
    uint64_t timeLimit = 600000;
    bool previousInstance = false;
    // Another program's window, active at launch (screen pixels, frame included).
    std::optional<Rect> activeWindow;
    // The virtual screen's resolution, which the dialogs' text and look follow.
    int dotsPerInch = 96;
    // The virtual monitor's power saving (DPMS) is on, so the saver may turn
    // it off; off, as after `xset -dpms`, the monitor stays lit.
    bool powerSaving = true;
    // Where the backend tells what it does beside the program's calls (the
    // monitor's power): one line each, for the trace. None: told nowhere.
    std::function<void(const std::string&)> report;
    // What the saver sinks; its wallpaper is the background picture.
    SaverPicture picture;
};

// The caption of the stand-in for another program's active window.
inline constexpr const char* foreignWindowCaption = "Control Panel";

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(HeadlessOptions options);

    Size screenSize() override { return screen_.size(); }
    int dotsPerInch() override { return options_.dotsPerInch; }
    std::unique_ptr<Surface> createSurface(Size size) override;
    void captureScreen(Surface& target, const Rect& area) override;
    void windowShown(const Layer&) override {}
    void windowHidden(uint16_t) override { composePending(); }
    void present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) override;
    bool wait(std::optional<uint64_t> deadline, uint64_t now) override;
    std::optional<InputEvent> takeInput() override;
    uint64_t now() override { return now_; }
    // The real time of day when the run started, and the virtual clock's since.
    int64_t timeOfDay() override { return startTimeOfDay_ + static_cast<int64_t>(now_ - options_.clockStart); }
    Point cursorPosition() override { return cursor_; }
    void moveCursor(Point position) override;
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
    bool anotherInstanceRunning() override { return options_.previousInstance; }
    void saverPictureSunk() override;
    std::optional<ForeignWindow> activeForeignWindow() override;
    std::string taskEnded() override;

    // For tests: what the screen shows now, and the pointer's state.
    const MemorySurface& screen() const {
        composePending();
        return screen_;
    }
    bool cursorVisible() const { return cursorVisible_; }
    bool monitorLit() const { return monitorLit_; }
    // For tests: adds an action at its own time, after the script's others.
    void appendAction(ScriptAction action);
    // For tests: queues input at once, as if a device had sent it.
    void inject(const InputEvent& event) { input_.push_back(event); }

  private:
    // Brings the screen up to the scene last presented. Presenting only
    // queues the pieces it was handed: nobody looks at this screen between
    // two ticks, so it is composed when something reads it, before a surface
    // of the scene may go, or before the scene's layers change.
    void composePending() const;
    void perform(const ScriptAction& action);
    // Writes the screen as it is now; an error text when the file cannot be written.
    std::string writeSnapshot(const std::string& file);
    // The same, ending the run when the file cannot be written.
    void writeSnapshotOrEnd(const std::string& file);
    [[noreturn]] void stopAtTimeLimit();
    void pressKey(uint8_t virtualKey, uint8_t character);
    void tell(const std::string& line) const;

    HeadlessOptions options_;
    MemorySurface background_;
    // The user's picture, scaled to the screen, when the saver sinks one.
    std::optional<MemorySurface> userPicture_;
    mutable MemorySurface screen_;
    mutable std::vector<Layer> pendingLayers_;
    mutable std::vector<ScenePiece> pendingPieces_;
    uint64_t now_;
    int64_t startTimeOfDay_;
    Point cursor_;
    bool cursorVisible_ = true;
    bool monitorLit_ = true;
    size_t nextAction_ = 0;
    std::deque<InputEvent> input_;
};

// The built-in picture beneath the saver: a gradient with a grid, no black in it.
Image testPicture(Size size);

}  // namespace platform
