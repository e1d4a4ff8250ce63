// Which window a display hack draws on, as xscreensaver tells its hacks:
// "-window-id ID" names it; "-root" means the root window, which under
// xscreensaver is the window named by $XSCREENSAVER_WINDOW (its virtual
// root); with neither, $XSCREENSAVER_WINDOW. xscreensaver writes its
// switches with two dashes, older setups with one; the id may also come as
// "--window-id=ID", decimal or 0x-hexadecimal. Its switches for colours and
// frame counts are taken and ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform::x11 {

struct RootWindow {};
using HackTarget = std::variant<RootWindow, uint64_t>;

// The target the hack's words and $XSCREENSAVER_WINDOW (null when unset)
// give; none, with the reason in `error`, for a word it does not know, an
// id that is no window id, or no target at all.
std::optional<HackTarget> parseHackTarget(const std::string& words, const char* environmentWindow, std::string& error);

}  // namespace platform::x11
