// The help window: an ordinary top-level window of the program, owned by
// nobody, so that it can be read, scrolled and closed while a modal dialog
// is up. It shows one topic at a time; there is at most one.
#pragma once

#include "platform/api/types.h"
#include "platform/kernel/help_document.h"
#include "platform/runtime/handle.h"

namespace platform {

// Shows `topic`: opens the window beside `requester`'s top-level window, or
// gives the open one the topic and brings it to the top, active. False when
// the window cannot be made (no font, no room in the window table).
bool showHelpTopic(const help::Topic& topic, WindowHandle requester);
// Closes the help window when it is open.
void closeHelpWindow();
// The help window, 0 when none is open.
WindowHandle helpWindow();
// For tests: the index of the first wrapped line the window shows.
int helpWindowFirstLine();

}  // namespace platform
