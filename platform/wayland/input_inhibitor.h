// The layer shell's lock keeps every key and click from other clients with
// the compositor's input inhibitor, which it grants one client at a time.
#pragma once

#include <memory>

#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

// What a locker is told when another holds the inhibitor.
inline constexpr const char* inhibitorHeldElsewhere =
    "another program holds the Wayland input inhibitor (a screen locker runs): not locking";

class InputInhibitor {
  public:
    // Takes the inhibitor; none when the compositor refuses, which it does by
    // ending the connection.
    static std::unique_ptr<InputInhibitor> take(WaylandConnection& connection);
    // Gives it back: the other clients get their input again.
    ~InputInhibitor() { zwlr_input_inhibitor_v1_destroy(inhibitor_); }
    InputInhibitor(const InputInhibitor&) = delete;
    InputInhibitor& operator=(const InputInhibitor&) = delete;

  private:
    explicit InputInhibitor(zwlr_input_inhibitor_v1* inhibitor) : inhibitor_(inhibitor) {}
    zwlr_input_inhibitor_v1* inhibitor_;
};

}  // namespace platform::wayland
