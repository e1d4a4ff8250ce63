// The connection to the Wayland compositor and the globals it offers: the
// ones the backend needs (compositor, shared memory, the seat, the outputs)
// and the ones it uses where they are offered (the layer shell, the input
// inhibitor, screen copy, the viewporter, xdg-shell, session lock).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/geometry.h"
#include "platform/wayland/wayland_protocols.h"

namespace platform::wayland {

// A monitor as the compositor describes it.
class WaylandConnection;

struct Output {
    wl_output* output = nullptr;
    uint32_t globalName = 0;
    std::string name;   // "HEADLESS-1"; empty until the compositor says
    Size pixels;        // the current mode
    int32_t scale = 1;  // the integer scale the compositor announces
    Point position;     // top-left corner in the compositor's layout (logical)
    // Its size in the compositor's layout, where xdg-output says it: with a
    // fractional scale the only way to learn that scale (1.5 is announced
    // as 2). Empty where the compositor does not say.
    Size logical;
    zxdg_output_v1* xdgOutput = nullptr;
    bool described = false;                   // the first `done` came
    WaylandConnection* connection = nullptr;  // which tells the backend of it
};

class WaylandConnection {
  public:
    // Connects to $WAYLAND_DISPLAY (wayland-0 when unset) and learns its
    // globals and outputs; none, with a message, when that fails or the
    // compositor lacks what every use needs.
    static std::unique_ptr<WaylandConnection> open(std::string& error);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    // The socket's name, which tells sessions apart: WAYLAND_DISPLAY or wayland-0.
    const std::string& socketName() const { return socketName_; }
    // Sends what is queued and waits until the compositor has handled it and
    // answered; false once the connection failed.
    bool roundtrip();
    // The reason the connection failed; empty while it works.
    std::string failure() const;

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_input_inhibit_manager_v1* inhibitManager = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    ext_session_lock_manager_v1* sessionLock = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;

    // What the seat has (WL_SEAT_CAPABILITY_ bits), as the compositor said
    // last, and who is told of a change; the compositor says it first as
    // the seat is bound, long before the backend listens.
    uint32_t seatCapabilities = 0;
    std::function<void(uint32_t)> seatChanged;

    // The outputs in the order the compositor announced them.
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    // Told of an output once it is described, and of one that goes (just
    // before it is forgotten); set by the backend.
    std::function<void(Output&)> outputAdded;
    std::function<void(Output&)> outputRemoved;

  private:
    WaylandConnection() = default;
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, uint32_t name);
    void addOutput(uint32_t name, uint32_t version);
    void describeInLayout(Output& output);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::string socketName_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace platform::wayland
