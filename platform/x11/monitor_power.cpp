/*
 * Passes a chain of checks, any of which ends the call silently, then forces the off level and
 * flushes, as the request could otherwise sit in Xlib's output buffer.
 */
#include "platform/x11/monitor_power.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

namespace platform::x11 {

void turnMonitorsOff(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (!DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) return;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (!DPMSInfo(display, &level, &enabled) || !enabled) return;
    DPMSForceLevel(display, DPMSModeOff);
    XFlush(display);
}

}  // namespace platform::x11
