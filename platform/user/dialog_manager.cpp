/*
 * Turns dialog templates and layouts into windows, runs them modally and looks after their focus,
 * default button and result. A layout goes to createDialog, and the hidden window it returns goes
 * to runModalDialog, which shows it, handles messages until the end and destroys it. The state of
 * each dialog sits in one map keyed by window handle, added at WM_NCCREATE and erased at
 * WM_NCDESTROY. A dialog procedure can destroy its own dialog, so the state is looked up again
 * after the procedure has run. endDialog only marks the state; the modal loop acts on it.
 */
#include "platform/user/dialog_manager.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/look/look_colors.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/client_painter.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/hooks.h"
#include "platform/user/input_router.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/window_frame.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

// The class name Windows itself uses for dialogs.
constexpr const char* dialogClassName = "#32770";

// An entry of this type is what makes a window a dialog: isDialog asks for nothing else.
struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    INT result = 0;
    // The control that had the focus when the dialog was last deactivated, or the first one to get
    // it. It may be gone by the time it is used, so restoreFocus checks it.
    WindowHandle savedFocus;
    // Stays IDOK unless createDialog meets a default push button or DM_SETDEFID changes it.
    WORD defaultId = IDOK;
};

// A std::map keeps its entries in place, so a DialogState pointer survives the making of other
// dialogs, but not the destruction of its own.
std::map<WindowHandle, DialogState>& dialogs() {
    static std::map<WindowHandle, DialogState> all;
    return all;
}

// The procedure of the dialog being made, until its window exists.
DLGPROC pendingProc = nullptr;

// The pointer is good only until the dialog's WM_NCDESTROY; ask again after sending or dispatching
// a message.
DialogState* stateOf(WindowHandle hwnd) {
    auto found = dialogs().find(hwnd);
    return found != dialogs().end() ? &found->second : nullptr;
}

// Adding half the divisor rounds sizes to the nearest pixel instead of down. With base units of 6
// by 13, a width of 50 gives (300 + 2) / 4 = 75 and a height of 14 gives (182 + 4) / 8 = 23.
int scale(int units, int base, int divisor) {
    return (units * base + divisor / 2) / divisor;
}

// Where the focus goes when the dialog becomes active again.
void restoreFocus(WindowHandle dialog, DialogState& state) {
    // The saved control counts only while it exists, is enabled and visible, and lies within this
    // dialog; otherwise the first tab stop takes its place.
    Window* saved = WindowManager::instance().find(state.savedFocus);
    WindowHandle target = saved != nullptr && saved->enabled() && saved->visible() &&
                                  WindowManager::instance().isWithin(saved->handle, dialog)
                              ? saved->handle
                              : nextTabStop(dialog, WindowHandle{}, TabDirection::Forwards);
    // Without a usable tab stop the dialog window takes the focus itself.
    if (target.none()) target = dialog;
    Activation::instance().setFocus(target);
    // Coming back to the saved control leaves its selection as the user had it; only an edit
    // control newly chosen here has its text selected.
    if (target != state.savedFocus && controlKind(target) == ControlKind::Edit) selectAllText(target);
}

// The dialog procedure sees a message first, and the cases below are the defaults for what it
// leaves unhandled.
LRESULT dialogWindowProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    // WM_NCCREATE is where the waiting procedure is tied to its window. It is cleared at once, so
    // that a window made while this message is being handled cannot take it as well.
    if (message == WM_NCCREATE && pendingProc != nullptr) {
        dialogs()[hwnd].proc = pendingProc;
        pendingProc = nullptr;
    }
    DialogState* state = stateOf(hwnd);
    if (state == nullptr) return defaultWindowProc(window, message, wParam, lParam);
    // For WM_INITDIALOG even a zero answer is returned as it is, because createDialog reads it as
    // "leave the focus alone".
    BOOL handled = state->proc != nullptr ? state->proc(hwnd.raw(), message, wParam, lParam) : FALSE;
    // A dialog procedure's non-zero answer means it handled the message, and
    // is then the message's result; the default handling below is skipped.
    if (message == WM_INITDIALOG || handled != 0) return handled;
    // The dialog procedure may have destroyed the dialog.
    Window* dialog = WindowManager::instance().find(hwnd);
    if (dialog == nullptr) return 0;
    // The earlier pointer may be stale now, since the procedure can have caused the entry to be
    // erased.
    state = stateOf(hwnd);
    if (state == nullptr) return defaultWindowProc(*dialog, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: {
            ClientPainter painter(dialog);
            if (painter.canvas() != nullptr) painter.canvas()->fill(painter.client(), look::dialogBackground);
            return 1;
        }
        // Closing acts as Cancel: the dialog procedure gets the command and decides whether to end
        // the dialog. Nothing is destroyed here.
        case WM_CLOSE:
            sendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(handleOf(dialogItem(hwnd, IDCANCEL)).raw(), BN_CLICKED));
            return 0;
        case WM_ACTIVATE:
            // Only a control's focus is saved. If the dialog window itself has it, the control
            // saved before is kept.
            if (wParam == WA_INACTIVE) {
                WindowHandle focus = Activation::instance().focus();
                if (WindowManager::instance().isWithin(focus, hwnd) && focus != hwnd) state->savedFocus = focus;
            } else {
                restoreFocus(hwnd, *state);
            }
            return 0;
        // Focus given to the dialog window is passed on to a control.
        case WM_SETFOCUS: restoreFocus(hwnd, *state); return 0;
        // The id is in the low word and DC_HASDEFID in the high word, which is how defaultButtonId
        // takes them apart.
        case DM_GETDEFID: return MAKELONG(state->defaultId, DC_HASDEFID);
        case DM_SETDEFID:
            // Stored before the refresh, which asks for the id again through DM_GETDEFID.
            state->defaultId = wParam;
            refreshDefaultButton(hwnd);
            return 1;
        // From here on stateOf gives nullptr, which also ends a modal loop still running for this
        // window.
        case WM_NCDESTROY: dialogs().erase(hwnd); return 0;
        default: return defaultWindowProc(*dialog, message, wParam, lParam);
    }
}

// Finding the dialog class means the control classes were registered too, so later calls do
// nothing.
void registerDialogClass() {
    WindowManager& manager = WindowManager::instance();
    if (manager.findClass(dialogClassName) != nullptr) return;
    manager.addClass(platformClass(dialogClassName, dialogWindowProc));
    registerControlClasses();
}

}  // namespace

// Only integer ids are matched; a name passed as text gives nullptr, as does a module other than
// the program.
const DIALOGRESOURCE* findDialogTemplate(ModuleHandle instance, const char* name) {
    if (!namesTheProgram(instance)) return nullptr;
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    const MODULEDEFINITION& module = Session::module();
    for (UINT i = 0; i < module.dialogCount; ++i) {
        if (module.dialogs[i].id == reinterpret_cast<uintptr_t>(name)) return &module.dialogs[i];
    }
    return nullptr;
}

DialogLayout dialogFromTemplate(const DIALOGRESOURCE& resource, WindowHandle owner) {
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height.
    const Size base = DialogFonts::instance().baseUnits();
    auto x = [&](int units) { return scale(units, base.width, 4); };
    auto y = [&](int units) { return scale(units, base.height, 8); };
    DialogLayout layout;
    // WS_VISIBLE is taken out so that the dialog stays hidden until its controls exist and
    // WM_INITDIALOG has run; runModalDialog shows it.
    layout.style = static_cast<DWORD>(resource.style) & ~WS_VISIBLE;
    layout.caption = resource.caption != nullptr ? resource.caption : "";
    WindowManager& manager = WindowManager::instance();
    Window* ownerWindow = manager.find(owner);
    Rect origin = ownerWindow != nullptr ? manager.clientBounds(*ownerWindow) : Rect{};
    // The template gives the client size; the frame comes around it.
    Window probe;
    // This Window is never created; it only carries the style to frameInsets.
    probe.style = layout.style;
    look::FrameMetrics frame = frameInsets(probe);
    Size window = frame.window(Size{x(resource.width), y(resource.height)});
    // The template's place is that of the client area, from the owner's
    // client area; the frame lies outside it. The dialog is kept on the
    // screen: one that would reach past an edge is moved back inside it, its
    // top-left corner first.
    const Size screen = Session::backend().screenSize();
    Point place{origin.left + x(resource.x) - frame.left, origin.top + y(resource.y) - frame.top};
    // On a screen 640 wide, a window 200 wide placed at 500 moves to 440. One 700 wide would get
    // -60, which the outer max turns into 0, so its left edge stays visible.
    place.x = std::max(0, std::min(place.x, screen.width - window.width));
    place.y = std::max(0, std::min(place.y, screen.height - window.height));
    layout.bounds = Rect::fromSize(place, window);
    for (UINT i = 0; i < resource.itemCount; ++i) {
        const DIALOGITEM& item = resource.items[i];
        // Controls are made visible whatever the template says; they appear together with the
        // dialog.
        layout.items.push_back(DialogItemLayout{item.id, item.className,
                                                static_cast<DWORD>(item.style | WS_CHILD | WS_VISIBLE),
                                                Rect::fromSize({x(item.x), y(item.y)}, {x(item.width), y(item.height)}),
                                                item.text != nullptr ? item.text : ""});
    }
    return layout;
}

WindowHandle createDialog(const DialogLayout& layout, WindowHandle owner, DLGPROC proc, ModuleHandle instance) {
    // Checked before any window is made. The reason is printed once a run, however many dialogs
    // fail.
    if (DialogFonts::instance().normal() == nullptr) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "sinkwell: dialogs cannot be shown: %s\n", DialogFonts::instance().error().c_str());
        told = true;
        return WindowHandle{};
    }
    registerDialogClass();
    pendingProc = proc;
    WindowHandle dialog =
        createWindow(0, dialogClassName, layout.caption.c_str(), layout.style, static_cast<INT>(layout.bounds.left),
                     static_cast<INT>(layout.bounds.top), static_cast<INT>(layout.bounds.width()),
                     static_cast<INT>(layout.bounds.height()), owner, 0, instance, nullptr);
    // Creation can fail before WM_NCCREATE takes the procedure; left set, it would go to the next
    // dialog-class window.
    pendingProc = nullptr;
    if (dialog.none()) return WindowHandle{};
    DialogState* state = stateOf(dialog);
    for (const DialogItemLayout& item : layout.items) {
        WindowHandle control =
            createWindow(0, item.className.c_str(), item.text.c_str(), item.style, static_cast<INT>(item.bounds.left),
                         static_cast<INT>(item.bounds.top), static_cast<INT>(item.bounds.width()),
                         static_cast<INT>(item.bounds.height()), dialog, static_cast<WORD>(item.id), instance, nullptr);
        // A dialog missing one of its controls is not shown at all.
        if (control.none()) {
            destroyWindow(dialog);
            return WindowHandle{};
        }
        // The low four bits hold a button's type. The class must be tested too, since the same
        // bits mean something else in a STATIC's style. With several default buttons the last one
        // counts.
        if (state != nullptr && (item.style & 0x0F) == BS_DEFPUSHBUTTON && item.className == "BUTTON") {
            state->defaultId = static_cast<WORD>(item.id);
        }
    }
    WindowHandle first = nextTabStop(dialog, WindowHandle{}, TabDirection::Forwards);
    // The procedure is told which control would get the focus; a non-zero answer asks for that,
    // zero leaves the focus to the procedure.
    LRESULT focusFirst = sendMessage(dialog, WM_INITDIALOG, first.raw(), 0);
    state = stateOf(dialog);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (state == nullptr) return WindowHandle{};
    if (focusFirst != 0 && !first.none()) {
        // Saved even when the dialog is not active yet, so that restoreFocus finds it on
        // activation.
        state->savedFocus = first;
        if (Activation::instance().active() == dialog) {
            Activation::instance().setFocus(first);
            if (controlKind(first) == ControlKind::Edit) selectAllText(first);
        }
    }
    return dialog;
}

INT runModalDialog(WindowHandle dialog, WindowHandle owner) {
    // Remembered now, so that only an owner disabled here is enabled at the end.
    const bool hadOwner = WindowManager::instance().find(owner) != nullptr;
    if (hadOwner) enableWindow(owner, false);
    Window* window = WindowManager::instance().find(dialog);
    if (window != nullptr && !window->visible()) showWindow(dialog, SW_SHOWNORMAL);

    MessageQueue& queue = MessageQueue::instance();
    MSG msg;
    // The state is fetched anew each turn because a dispatched message can destroy the dialog. If
    // WM_INITDIALOG already called endDialog, no message is taken at all.
    for (DialogState* state = stateOf(dialog); state != nullptr && !state->ended; state = stateOf(dialog)) {
        if (!queue.next(msg)) {
            // The quit message ends the dialog and goes on to the loop outside.
            queue.postQuit(static_cast<INT>(msg.wParam));
            break;
        }
        // The order matters: the message filter comes first, then the dialog's own keys, and only
        // what both leave is translated and dispatched to a control.
        if (callMessageFilter(msg, MSGF_DIALOGBOX)) continue;
        if (handleDialogKeys(dialog, msg)) continue;
        InputRouter::instance().translate(msg);
        queue.dispatch(msg);
    }
    DialogState* state = stateOf(dialog);
    // -1 means the dialog was destroyed without endDialog. After a quit message the state is still
    // there and gives its result, 0 unless one was set.
    const INT result = state != nullptr ? state->result : -1;
    // The owner is enabled before the dialog goes, so that it can become active again in the
    // dialog's place.
    if (hadOwner) enableWindow(owner, true);
    destroyWindow(dialog);
    return result;
}

// Nothing is destroyed here, so a dialog procedure can go on using its window after the call. A
// second call replaces the result.
bool endDialog(WindowHandle dialog, INT result) {
    DialogState* state = stateOf(dialog);
    if (state == nullptr) return false;
    state->ended = true;
    state->result = result;
    // The loop notices the end after its next message; this one makes sure
    // there is a next message, whoever ended the dialog.
    MessageQueue::instance().post(MSG{dialog.raw(), WM_NULL, 0, 0, 0, {}});
    return true;
}

bool isDialog(WindowHandle hwnd) {
    return stateOf(hwnd) != nullptr;
}

// Ids are compared as 16-bit values, so -1 finds a control stored with 65535. Of several controls
// with one id, the first child is returned.
Window* dialogItem(WindowHandle dialog, INT id) {
    for (WindowHandle child : WindowManager::instance().childrenOf(dialog)) {
        Window* window = WindowManager::instance().find(child);
        if (window->id == static_cast<WORD>(id)) return window;
    }
    return nullptr;
}

WORD defaultButtonId(WindowHandle dialog) {
    // Asked by message rather than read from the state, so that a dialog procedure can give its
    // own answer.
    LRESULT answer = sendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : static_cast<WORD>(IDOK);
}

void refreshDefaultButton(WindowHandle dialog) {
    if (!isDialog(dialog)) return;
    WindowHandle focus = Activation::instance().focus();
    const bool focusIsButton =
        WindowManager::instance().isWithin(focus, dialog) && controlKind(focus) == ControlKind::PushButton;
    const WORD defaultId = defaultButtonId(dialog);
    for (WindowHandle child : WindowManager::instance().childrenOf(dialog)) {
        Window* window = WindowManager::instance().find(child);
        // Each child is set, not just the new default, so that the button that had the ring before
        // loses it.
        setButtonDefault(*window, focusIsButton ? child == focus : window->id == defaultId);
    }
}

WindowHandle nextTabStop(WindowHandle dialog, WindowHandle from, TabDirection direction) {
    std::vector<WindowHandle> children = WindowManager::instance().childrenOf(dialog);
    if (children.empty()) return WindowHandle{};
    if (direction == TabDirection::Backwards) std::reverse(children.begin(), children.end());
    // A `from` that is no child of the dialog leaves 0 here, which makes the search begin with the
    // first control in the chosen direction.
    size_t start = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == from) start = i + 1;
    }
    // With children A, B, C and `from` C, start is 3 and the order is A, B, C: `from` comes last
    // and is returned when it is the only usable stop. Going backwards from B, the list is C, B, A
    // and the search starts at A.
    for (size_t step = 0; step < children.size(); ++step) {
        WindowHandle candidate = children[(start + step) % children.size()];
        Window* window = WindowManager::instance().find(candidate);
        if (window->visible() && window->enabled() && (window->style & WS_TABSTOP) != 0) return candidate;
    }
    return WindowHandle{};
}

}  // namespace platform
