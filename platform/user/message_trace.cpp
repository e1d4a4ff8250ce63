/*
 * Formats a message for the call trace, first checking whether it is a keyboard message while a
 * password edit has the focus; if so, both parameters are left out.
 */
#include "platform/user/message_trace.h"

#include "platform/api/dialogs.h"
#include "platform/runtime/api_call.h"
#include "platform/user/activation.h"
#include "platform/user/window_manager.h"

namespace platform {

namespace {

bool isKeyboardMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= 0x0108;
}

// Goes by the window that has the focus, not by the message's own hwnd.
bool typingIntoPassword() {
    Window* focus = WindowManager::instance().find(Activation::instance().focus());
    return focus != nullptr && focus->windowClass != nullptr && focus->windowClass->name == "EDIT" &&
           (focus->style & ES_PASSWORD) != 0;
}

}  // namespace

std::string TracedMessage::traced() const {
    // Fault injection alone watches calls without a trace: nothing to format.
    if (!Trace::enabled()) return {};
    if (isKeyboardMessage(message) && typingIntoPassword()) {
        return formatText("0x%04X, 0x%04X, <hidden>, <hidden>", hwnd, message);
    }
    return formatText("0x%04X, 0x%04X, 0x%04X, 0x%08X", hwnd, message, wParam, static_cast<DWORD>(lParam));
}

}  // namespace platform
