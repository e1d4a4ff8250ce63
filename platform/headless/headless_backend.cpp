/*
 * Runs the program against a screen, a clock and an input queue held in memory. Each wait() that
 * finds the queue empty performs at most one script action, moving the clock to that action's
 * time, and the input it makes leaves through takeInput(). present() queues changed pieces, which
 * composePending() paints into screen_ before the pixels are read or the layers change. The run
 * ends through taskEnded(), or early at the time limit or when a snapshot cannot be written.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/api/messages.h"
#include "platform/backend/key_tables.h"
#include "platform/backend/png_file.h"
#include "platform/backend/run_end.h"

namespace platform {

Image testPicture(Size size) {
    Image image{size, std::vector<Color>(static_cast<size_t>(size.width) * size.height)};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // x stays below the width, so the sum lies between 48 and 247 and fits its eight bits
            // when shifted: at width 640, x = 320 gives 48 + 100 = 148.
            Color red = static_cast<Color>(48 + x * 200 / std::max(1, size.width));
            Color green = static_cast<Color>(48 + y * 200 / std::max(1, size.height));
            Color blue = static_cast<Color>(((x / 16 + y / 16) % 2) != 0 ? 200 : 96);
            bool grid = x % 40 == 0 || y % 40 == 0;
            image.pixels[static_cast<size_t>(y) * size.width + x] = grid ? 0xF0F0F0 : (red << 16) | (green << 8) | blue;
        }
    }
    return image;
}

// options_ is declared first, so the other initializers may read it. The start time is asked of
// Backend by name, since this class's own timeOfDay() adds to startTimeOfDay_, which is not set
// yet.
HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)),
      background_(options_.screen),
      screen_(options_.screen),
      now_(options_.clockStart),
      startTimeOfDay_(Backend::timeOfDay()),
      cursor_{options_.screen.width / 2, options_.screen.height / 2} {
    background_.putImage(options_.background ? *options_.background : testPicture(options_.screen), {0, 0});
    // The screen must start out as the background: present() brings only changes, and what no
    // piece touches is never painted again.
    screen_.copyFrom(background_, Rect::fromSize({}, options_.screen), {0, 0});
    if (options_.picture.kind == SaverPicture::Kind::Image && options_.picture.image) {
        userPicture_.emplace(options_.screen);
        userPicture_->putImage(scaledToCover(*options_.picture.image, options_.screen), {0, 0});
    }
}

std::unique_ptr<Surface> HeadlessBackend::createSurface(Size size) {
    // A new surface may replace one of the scene's, which goes right after.
    composePending();
    return std::make_unique<MemorySurface>(size);
}

void HeadlessBackend::captureScreen(Surface& target, const Rect& area) {
    composePending();
    const MemorySurface* source = &screen_;
    // At most one of these two lines applies, as userPicture_ is filled only for the Image kind.
    // With neither, the program captures the screen, its own windows included.
    if (options_.picture.kind == SaverPicture::Kind::Wallpaper) source = &background_;
    if (userPicture_) source = &*userPicture_;
    target.copyFrom(*source, area, {0, 0});
}

namespace {

// The same windows, where they were, with the same surfaces: pieces queued for
// one may be composed with the other.
bool sameStacking(const std::vector<Layer>& a, const std::vector<Layer>& b) {
    // Given both ends, std::equal also finds lists of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Layer& x, const Layer& y) {
        return x.window == y.window && x.bounds == y.bounds && x.surface == y.surface;
    });
}

// Two pieces folded into one: drawing from the lower of their lowest layers
// up shows the same pixels in both, only with more copying.
std::optional<size_t> lowerOf(std::optional<size_t> a, std::optional<size_t> b) {
    // No lowest layer means the background has to be painted too, which lies under layer 0, so it
    // wins: none and 3 give none, 2 and 3 give 2.
    if (!a || !b) return std::nullopt;
    return std::min(*a, *b);
}

}  // namespace

void HeadlessBackend::present(const std::vector<Layer>& layers, const std::vector<ScenePiece>& changed) {
    if (!sameStacking(pendingLayers_, layers)) {
        // The queued pieces name their lowest layer by its index in the old list, so they are
        // painted before that list is replaced.
        composePending();
        pendingLayers_ = layers;
    }
    for (const ScenePiece& piece : changed) {
        // Pieces that touch fold into one, so that the queue stays short.
        bool merged = false;
        for (ScenePiece& pending : pendingPieces_) {
            if (!pending.area.intersect(piece.area).empty()) {
                pending.area = pending.area.unite(piece.area);
                pending.lowest = lowerOf(pending.lowest, piece.lowest);
                merged = true;
                // The grown area may now overlap a later piece as well; that part is then merely
                // painted twice.
                break;
            }
        }
        if (!merged) pendingPieces_.push_back(piece);
    }
    // A 65th piece collapses the queue into one bounding rectangle, which keeps the search above
    // short at the price of copying more pixels.
    if (pendingPieces_.size() > 64) {
        ScenePiece bounding = pendingPieces_.front();
        for (const ScenePiece& piece : pendingPieces_) {
            bounding.area = bounding.area.unite(piece.area);
            bounding.lowest = lowerOf(bounding.lowest, piece.lowest);
        }
        pendingPieces_.assign(1, bounding);
    }
}

void HeadlessBackend::composePending() const {
    for (const ScenePiece& piece : pendingPieces_) {
        const Rect& area = piece.area;
        if (!piece.lowest) screen_.copyFrom(background_, area, {area.left, area.top});
        // Upwards from the lowest, so that higher layers end on top. With lowest at 2, layers 0
        // and 1 are not copied, and their pixels on the screen stay as they are.
        for (size_t i = piece.lowest.value_or(0); i < pendingLayers_.size(); ++i) {
            Rect part = area.intersect(pendingLayers_[i].bounds);
            if (part.empty() || pendingLayers_[i].surface == nullptr) continue;
            // The part is in screen pixels and the surface counts from its window's corner: for a
            // window at left 100, a part at 130 is read from column 30.
            screen_.copyFrom(*pendingLayers_[i].surface,
                             part.offset(-pendingLayers_[i].bounds.left, -pendingLayers_[i].bounds.top),
                             {part.left, part.top});
        }
    }
    pendingPieces_.clear();
}

// True means that input is queued or an action was performed, which need not have queued any (a
// snapshot does not); false means that the clock reached the deadline.
bool HeadlessBackend::wait(std::optional<uint64_t> deadline, uint64_t /*now: the virtual clock is now_*/) {
    if (!input_.empty()) return true;
    const uint64_t limit = options_.clockStart + options_.timeLimit;
    // One action a turn, so the program handles each action's input before
    // the next one happens, even when they share a moment.
    if (nextAction_ < options_.script.size()) {
        const ScriptAction& action = options_.script[nextAction_];
        const uint64_t due = options_.clockStart + action.at;
        // An action due exactly at the deadline goes before it.
        if (!deadline || due <= *deadline) {
            if (due > limit) stopAtTimeLimit();
            // The clock never runs backwards: an action due at 50 that is reached when the clock
            // shows 80 is performed at 80.
            now_ = std::max(now_, due);
            ++nextAction_;
            perform(action);
            return true;
        }
    }
    // With no deadline and no action left nothing could ever wake the program, so the run ends
    // here. A deadline exactly at the limit is still served.
    if (!deadline || *deadline > limit) stopAtTimeLimit();
    now_ = std::max(now_, *deadline);
    return false;
}

std::optional<InputEvent> HeadlessBackend::takeInput() {
    if (input_.empty()) return std::nullopt;
    InputEvent event = input_.front();
    input_.pop_front();
    // Any input lights the monitor again, as a display server does.
    if (!monitorLit_) {
        monitorLit_ = true;
        tell("monitor power: on");
    }
    return event;
}

void HeadlessBackend::saverPictureSunk() {
    // An unlit monitor is passed over, so that each change of power is told once.
    if (!options_.powerSaving || !monitorLit_) return;
    monitorLit_ = false;
    tell("monitor power: off");
}

void HeadlessBackend::tell(const std::string& line) const {
    if (options_.report) options_.report(line);
}

std::optional<ForeignWindow> HeadlessBackend::activeForeignWindow() {
    if (!options_.activeWindow) return std::nullopt;
    // Nothing else draws on the virtual screen, so the platform draws the window.
    return ForeignWindow{*options_.activeWindow, foreignWindowCaption, ForeignWindow::Drawing::ByPlatform, 0, {}};
}

void HeadlessBackend::moveCursor(Point position) {
    cursor_ = position;
    // The program's own moves come back to it as motion input, just like the script's.
    input_.push_back(InputEvent::motionTo(position));
}

// The script is performed in list order and not sorted by time, so an action added with an earlier
// time than those before it still waits for them.
void HeadlessBackend::appendAction(ScriptAction action) {
    options_.script.push_back(std::move(action));
}

void HeadlessBackend::pressKey(uint8_t virtualKey, uint8_t character) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.virtualKey = virtualKey;
    event.scanCode = scanCodeOf(virtualKey);
    event.character = character;
    input_.push_back(event);
    event.kind = InputEvent::Kind::KeyUp;
    // The character belongs to the key-down alone; the same event goes out again as the key-up
    // without it.
    event.character = 0;
    input_.push_back(event);
}

void HeadlessBackend::perform(const ScriptAction& action) {
    auto modifier = [this](uint8_t virtualKey, bool down) {
        InputEvent event;
        event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.virtualKey = virtualKey;
        event.scanCode = scanCodeOf(virtualKey);
        input_.push_back(event);
    };
    switch (action.kind) {
        case ScriptAction::Kind::Move: {
            Size size = screen_.size();
            // Held inside the screen, because later presses happen wherever cursor_ was left.
            moveCursor(Point{std::clamp(action.position.x, 0, size.width - 1),
                             std::clamp(action.position.y, 0, size.height - 1)});
            break;
        }
        case ScriptAction::Kind::Press: {
            InputEvent event;
            event.kind = InputEvent::Kind::ButtonDown;
            event.button = action.button;
            // A press takes place at the pointer, not at a position of its own: the script has to
            // move there first.
            event.position = cursor_;
            input_.push_back(event);
            event.kind = InputEvent::Kind::ButtonUp;
            input_.push_back(event);
            break;
        }
        case ScriptAction::Kind::Key: {
            auto held = [&](uint8_t key) {
                return std::find(action.modifiers.begin(), action.modifiers.end(), key) != action.modifiers.end();
            };
            for (uint8_t key : action.modifiers) modifier(key, true);
            pressKey(action.virtualKey, characterForKey(action.virtualKey, held(VK_SHIFT), held(VK_CONTROL)));
            // Released in reverse order, as nested keys are: Control and Shift pressed in that
            // order come up as Shift, then Control.
            for (auto key = action.modifiers.rbegin(); key != action.modifiers.rend(); ++key) modifier(*key, false);
            break;
        }
        case ScriptAction::Kind::Type:
            for (char c : action.text) {
                const uint8_t character = static_cast<uint8_t>(c);
                auto typed = keyForCharacter(character);
                if (!typed) {
                    // A character no key of the layout types arrives as a
                    // composed one: a key-down without a key of its own.
                    pressKey(0, character);
                    continue;
                }
                // Shift is pressed and released around each character that needs it, so two such
                // characters in a row make eight events, not six.
                if (typed->shift) modifier(VK_SHIFT, true);
                pressKey(typed->key.virtualKey, character);
                if (typed->shift) modifier(VK_SHIFT, false);
            }
            break;
        // wait() performs an action only once the input queue is empty, so the program has already
        // taken the input of the actions before this snapshot.
        case ScriptAction::Kind::Snapshot: writeSnapshotOrEnd(action.text); break;
        case ScriptAction::Kind::Deactivate: {
            InputEvent event;
            event.kind = InputEvent::Kind::FocusLost;
            input_.push_back(event);
            break;
        }
        case ScriptAction::Kind::Call: action.call(); break;
    }
}

std::string HeadlessBackend::writeSnapshot(const std::string& file) {
    composePending();
    // The picture holds the pixels the program drew; whether anyone could
    // see them is told beside it.
    tell("snapshot " + file + ": monitor power " + (monitorLit_ ? "on" : "off"));
    std::string error;
    // An empty text means success; the callers decide what a failure does to the run.
    if (writePng(file, screen_.read(Rect::fromSize({}, screen_.size())), error)) return "";
    return "cannot write the snapshot " + file + ": " + error;
}

void HeadlessBackend::writeSnapshotOrEnd(const std::string& file) {
    if (std::string error = writeSnapshot(file); !error.empty()) endRunEarly(EarlyEnd::OutputUnwritable, error);
}

void HeadlessBackend::stopAtTimeLimit() {
    // The clock is put at the limit itself, however far off the deadline was: from a start of 0
    // with a limit of 600000, a wait until 700000 ends at 600000.
    now_ = options_.clockStart + options_.timeLimit;
    // If this snapshot cannot be written, the run ends inside the call, with that error instead of
    // the time limit's.
    if (!options_.snapshotFile.empty()) writeSnapshotOrEnd(options_.snapshotFile);
    endRunEarly(EarlyEnd::TimeLimitReached, "stopped: the run reached its time limit of " +
                                                std::to_string(options_.timeLimit) + " ms of virtual time");
}

std::string HeadlessBackend::taskEnded() {
    // Here a failed write is handed back as text, where the script's snapshots end the run
    // themselves.
    return options_.snapshotFile.empty() ? "" : writeSnapshot(options_.snapshotFile);
}

}  // namespace platform
