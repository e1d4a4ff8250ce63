#include "platform/api/user.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"
#include "platform/user/dialog_fonts.h"

INT GetSystemMetrics(INT index) {
    platform::ApiCall call("GetSystemMetrics", "%d", index);
    INT value = 0;
    switch (index) {
        case SM_CXSCREEN: value = static_cast<INT>(platform::Session::backend().screenSize().width); break;
        case SM_CYSCREEN: value = static_cast<INT>(platform::Session::backend().screenSize().height); break;
        case SM_CXICON:
        case SM_CYICON: value = 32 * platform::DialogFonts::instance().lookUnit(); break;
        case SM_CXCURSOR:
        case SM_CYCURSOR: value = 32; break;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: value = 4; break;
        case SM_PENWINDOWS:
            value = platform::Session::options().penExtension ? static_cast<INT>(platform::penModule) : 0;
            break;
        default: value = 0; break;
    }
    return call.returns("%d", value);
}
