/*
 * Answers metric queries from the backend's screen size, the session's options and fixed values,
 * with GetSystemMetrics as the traced way in.
 */
#include "platform/user/metrics.h"

#include "platform/api/user.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/dialog_fonts.h"

namespace platform {

INT systemMetric(INT index) {
    switch (index) {
        case SM_CXSCREEN: return static_cast<INT>(Session::backend().screenSize().width);
        case SM_CYSCREEN: return static_cast<INT>(Session::backend().screenSize().height);
        case SM_CXICON:
        // Icons grow with the look's unit, to 64 at a unit of 2, while cursors stay at 32.
        case SM_CYICON: return 32 * DialogFonts::instance().lookUnit();
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_PENWINDOWS: return Session::options().penExtension ? static_cast<INT>(penModule.raw()) : 0;
        default: return 0;
    }
}

}  // namespace platform

INT GetSystemMetrics(INT index) {
    platform::ApiCall call("GetSystemMetrics", "%d", index);
    return call.returns("%d", platform::systemMetric(index));
}
