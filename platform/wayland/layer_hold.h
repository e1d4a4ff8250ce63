// What the guardian holds of a layer-shell lock, where a client that dies
// gives the session back: the connection to the compositor, the input
// inhibitor, a surface on the overlay layer of every output (one that
// appears while locked at once), the picture the sinking output showed
// before anything covered it, and the seat's input. The program runs in a
// child with no connection of its own: it draws into the screen the guardian
// shares with it, says what changed, and gets its input from the guardian.
// When the child dies the surfaces stay, showing its last frame (its dialogs
// blacked out, as they answer to nothing now), and the inhibitor stays held.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/input_event.h"
#include "platform/backend/memory_surface.h"
#include "platform/lock/link_protocol.h"
#include "platform/wayland/input_inhibitor.h"
#include "platform/wayland/output_covers.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class LayerHold {
  public:
    // Holds nothing yet: the lock is taken when the child asks for the
    // saver's window, its checks passed.
    explicit LayerHold(std::unique_ptr<WaylandConnection> connection);
    // Gives the outputs and the input back.
    ~LayerHold();
    LayerHold(const LayerHold&) = delete;
    LayerHold& operator=(const LayerHold&) = delete;

    // The connection's descriptor, to wait on.
    int descriptor() const { return wl_display_get_fd(connection_->display()); }
    // Before waiting: what was read already is handled and what is queued
    // goes out. False when input for the child is at hand already.
    bool readyToWait();
    // How long the guardian may wait before a held key repeats; -1 for no limit.
    int timeout() const;
    // Reads what the compositor sent; false once the connection is lost.
    bool dispatch();
    // The outputs are covered.
    bool covered() const { return covers_ != nullptr; }
    // Takes the input inhibitor and covers every output (with the picture
    // once the child shared it, black before); false when another client
    // holds the inhibitor, having said so.
    bool cover();

    // A new run starts: it gets input only once it has the saver's window.
    void runStarting() { childDraws_ = false; }
    // A packet of the child's that concerns the lock, answered on `link`.
    // False when the lock cannot be taken, having said why: another client
    // holds the input inhibitor.
    bool report(const lock::Packet& packet, int link);
    // Input for the child, once it has the saver's window; none before.
    std::vector<InputEvent> takeInput();
    // The child died: the screen keeps its last frame, but not its dialogs.
    void childGone();
    // No child draws again: every output is black.
    void blackOut();
    // The saver ends: once the keys held are let go (a second at most, so
    // that the release of the key that woke it goes nowhere else), the
    // outputs and the input are given back.
    void release();

  private:
    void shareScreen(int link);
    void showChanges();

    std::unique_ptr<WaylandConnection> connection_;
    std::unique_ptr<InputInhibitor> inhibitor_;
    Output* sinking_;
    // The screen shared with the child: memory of the sinking output's size.
    lock::ScreenShape shape_;
    int screenMemory_ = -1;
    void* mapped_ = nullptr;
    size_t bytes_ = 0;
    std::unique_ptr<MemorySurface> screen_;
    std::unique_ptr<OutputCovers> covers_;
    bool childDraws_ = false;
    Rect overlaid_;
    std::deque<InputEvent> input_;
    SeatInput seat_;
};

}  // namespace platform::wayland
