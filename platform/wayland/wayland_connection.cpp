/*
 * Connects to the compositor, binds the globals it announces and keeps a record of each output,
 * filled in by libwayland's callbacks. The callbacks get the connection or an Output as their data
 * pointer and write straight into its fields, so both must keep their address while their proxies
 * live. open() makes two roundtrips: the first brings the globals, which are bound as they are
 * announced, the second the first events of the bound objects. An output plugged in later takes
 * the same way through global(), addOutput() and outputDone(), and globalRemove() drops it again.
 */
#include "platform/wayland/wayland_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::wayland {

namespace {

// Binds the lower of the two versions: asking for more than is offered is a protocol error, and
// more than `wanted` could bring events the listeners have no entry for. With 6 offered and 4
// wanted it binds 4.
template <typename Proxy>
Proxy* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void outputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {
    static_cast<Output*>(data)->position = Point{x, y};
}

void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // A compositor may list modes that are not in use; they must not overwrite the current size.
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<Output*>(data)->pixels = Size{width, height};
}

void outputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, factor);
}

void outputName(void* data, wl_output*, const char* name) {
    // Copied, since the compositor's string lives only as long as the callback.
    static_cast<Output*>(data)->name = name;
}

// Empty handlers like this one must stay in the tables: libwayland aborts on an event whose
// listener entry is null.
void outputDescription(void*, wl_output*, const char*) {}

void xdgOutputPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}

void xdgOutputSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    static_cast<Output*>(data)->logical = Size{width, height};
}

void xdgOutputDone(void*, zxdg_output_v1*) {}

void xdgOutputName(void*, zxdg_output_v1*, const char*) {}

void xdgOutputDescription(void*, zxdg_output_v1*, const char*) {}

// The first `done` of an output is the connection's to report.
void outputDone(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    // Later changes end in a `done` too; the fields are updated by then, but the output is not
    // reported again. Outputs described during open() find no hook set, so whoever sets
    // outputAdded must look through outputs() for them.
    if (output->described) return;
    output->described = true;
    if (output->connection->outputAdded) output->connection->outputAdded(*output);
}

void seatCapabilitiesSaid(void* data, wl_seat*, uint32_t capabilities) {
    auto* connection = static_cast<WaylandConnection*>(data);
    // Stored before the hook runs, so that the field and the argument agree there.
    connection->seatCapabilities = capabilities;
    if (connection->seatChanged) connection->seatChanged(capabilities);
}

void seatNameSaid(void*, wl_seat*, const char*) {}

void xdgPing(void*, xdg_wm_base* base, uint32_t serial) {
    // The answer must carry the ping's serial; without it the compositor may take the program for
    // hung.
    xdg_wm_base_pong(base, serial);
}

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string& error) {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string socketName = socket != nullptr && *socket != '\0' ? socket : "wayland-0";
    // Said before libwayland would say it its own way.
    if (socketName[0] != '/' && (runtime == nullptr || *runtime == '\0')) {
        // Only a relative name such as wayland-0 is looked up in the runtime directory; an
        // absolute path needs none.
        error = "XDG_RUNTIME_DIR is not set, so the Wayland socket " + socketName + " cannot be found";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on each early return runs
    // the destructor on whatever has been bound so far.
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection());
    connection->socketName_ = socketName;
    connection->display_ = wl_display_connect(nullptr);
    if (connection->display_ == nullptr) {
        error = "cannot connect to the Wayland compositor at " + socketName + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    connection->registry_ = wl_display_get_registry(connection->display_);
    // libwayland keeps a pointer to the table and does not copy it, so the table must be static,
    // here and for the other listeners.
    static const wl_registry_listener listener = {global, globalRemove};
    wl_registry_add_listener(connection->registry_, &listener, connection.get());
    // The globals, then what the outputs say of themselves.
    if (!connection->roundtrip() || !connection->roundtrip()) {
        error = "the Wayland compositor at " + socketName + " ended the connection: " + connection->failure();
        return nullptr;
    }
    // Of the globals held in members only these two are required. The others stay null when they
    // are not offered.
    if (connection->compositor == nullptr || connection->shm == nullptr) {
        error = "the Wayland compositor at " + socketName + " offers no wl_compositor or wl_shm";
        return nullptr;
    }
    if (connection->outputs_.empty()) {
        error = "the Wayland compositor at " + socketName + " has no output";
        return nullptr;
    }
    return connection;
}

// An xdg output goes before its wl_output, and the display goes last because destroying a proxy
// needs it. The null tests cover a connection that open() gave up halfway. outputRemoved is not
// called here.
WaylandConnection::~WaylandConnection() {
    // Disconnecting frees no proxy: each goes by itself.
    for (const auto& output : outputs_) {
        if (output->xdgOutput != nullptr) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (xdgOutputs != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs);
    if (sessionLock != nullptr) ext_session_lock_manager_v1_destroy(sessionLock);
    if (screencopy != nullptr) zwlr_screencopy_manager_v1_destroy(screencopy);
    if (inhibitManager != nullptr) zwlr_input_inhibit_manager_v1_destroy(inhibitManager);
    if (layerShell != nullptr) zwlr_layer_shell_v1_destroy(layerShell);
    if (wmBase != nullptr) xdg_wm_base_destroy(wmBase);
    if (viewporter != nullptr) wp_viewporter_destroy(viewporter);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
}

bool WaylandConnection::roundtrip() {
    // The result is the number of events dispatched, so 0 is a success and only -1 a failure.
    // Callbacks, and the hooks they call, run inside this call.
    return wl_display_roundtrip(display_) >= 0;
}

std::string WaylandConnection::failure() const {
    const int code = wl_display_get_error(display_);
    if (code == 0) return "";
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t protocolCode = wl_display_get_protocol_error(display_, &interface, &id);
    // EPROTO means the compositor rejected a request; the text then names the interface and its
    // own error code, as in "protocol error 2 on wl_shm". Other codes are plain errno values.
    if (code == EPROTO && interface != nullptr) {
        return std::string("protocol error ") + std::to_string(protocolCode) + " on " + interface->name;
    }
    return std::strerror(code);
}

void WaylandConnection::global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name) {
        self->compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (which == wl_shm_interface.name) {
        self->shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (which == wl_seat_interface.name && self->seat == nullptr) {
        // Only the first seat is bound; a further one matches no branch and is ignored.
        self->seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        static const wl_seat_listener listener = {seatCapabilitiesSaid, seatNameSaid};
        wl_seat_add_listener(self->seat, &listener, self);
    } else if (which == wl_output_interface.name) {
        self->addOutput(name, version);
    } else if (which == zxdg_output_manager_v1_interface.name) {
        self->xdgOutputs = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
        // Outputs announced before the manager are described now.
        for (const auto& output : self->outputs_) self->describeInLayout(*output);
    } else if (which == wp_viewporter_interface.name) {
        self->viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (which == xdg_wm_base_interface.name) {
        self->wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        static const xdg_wm_base_listener listener = {xdgPing};
        xdg_wm_base_add_listener(self->wmBase, &listener, nullptr);
    } else if (which == zwlr_layer_shell_v1_interface.name) {
        self->layerShell = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 3);
    } else if (which == zwlr_input_inhibit_manager_v1_interface.name) {
        self->inhibitManager =
            bind<zwlr_input_inhibit_manager_v1>(registry, name, &zwlr_input_inhibit_manager_v1_interface, version, 1);
    } else if (which == zwlr_screencopy_manager_v1_interface.name) {
        self->screencopy =
            bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface, version, 3);
    } else if (which == ext_session_lock_manager_v1_interface.name) {
        self->sessionLock =
            bind<ext_session_lock_manager_v1>(registry, name, &ext_session_lock_manager_v1_interface, version, 1);
    }
}

void WaylandConnection::addOutput(uint32_t name, uint32_t version) {
    auto output = std::make_unique<Output>();
    output->globalName = name;
    // The name event exists from version 4 on; with an older compositor Output::name stays empty.
    output->output = bind<wl_output>(registry_, name, &wl_output_interface, version, 4);
    output->connection = this;
    static const wl_output_listener listener = {outputGeometry, outputMode, outputDone,
                                                outputScale,    outputName, outputDescription};
    // The listener gets the Output itself, whose address holds when outputs_ grows and moves its
    // pointers.
    wl_output_add_listener(output->output, &listener, output.get());
    // If the manager comes later, global() does this for the outputs already listed.
    if (xdgOutputs != nullptr) describeInLayout(*output);
    // Listed before its first `done`, so outputs() can hold an output whose size is still empty.
    outputs_.push_back(std::move(output));
}

void WaylandConnection::describeInLayout(Output& output) {
    // Callers see to it that xdgOutputs is bound; a second call for the same output changes
    // nothing.
    if (output.xdgOutput != nullptr) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output.output);
    static const zxdg_output_v1_listener listener = {xdgOutputPosition, xdgOutputSize, xdgOutputDone, xdgOutputName,
                                                     xdgOutputDescription};
    zxdg_output_v1_add_listener(output.xdgOutput, &listener, &output);
}

void WaylandConnection::globalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    // The compositor names a removed global only by its number, which may belong to something
    // other than an output; then nothing is found and nothing changes.
    auto gone = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                             [name](const std::unique_ptr<Output>& output) { return output->globalName == name; });
    if (gone == self->outputs_.end()) return;
    // An output without its first `done` was never reported, so its going is not either. The hook
    // runs while the Output and its proxies are still whole, and must keep no reference to it. It
    // must not dispatch events: a new output would grow outputs_ and invalidate `gone`.
    if ((*gone)->described && self->outputRemoved) self->outputRemoved(**gone);
    if ((*gone)->xdgOutput != nullptr) zxdg_output_v1_destroy((*gone)->xdgOutput);
    if ((*gone)->output != nullptr) wl_output_destroy((*gone)->output);
    self->outputs_.erase(gone);
}

}  // namespace platform::wayland
