// EDIT: one line of text with a caret, the editing keys, a length limit, and
// stars in place of the characters of a password.
#include <algorithm>
#include <map>

#include "platform/api/dialogs.h"
#include "platform/api/user.h"
#include "platform/gdi/text_layout.h"
#include "platform/look/look_edit.h"
#include "platform/runtime/session.h"
#include "platform/user/activation.h"
#include "platform/user/client_painter.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/default_handling.h"
#include "platform/user/dialog_fonts.h"
#include "platform/user/key_state.h"
#include "platform/user/message_queue.h"
#include "platform/user/painting.h"
#include "platform/user/timers.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_operations.h"

namespace platform {

namespace {

// The caret blinks about twice a second.
constexpr UINT caretTimer = 0xCA;
constexpr UINT caretBlink = 530;

struct EditState {
    EditText text;
    bool password = false;
    size_t caret = 0;
    size_t anchor = 0;  // the other end of the selection
    size_t firstVisible = 0;
    bool focused = false;
    bool caretShown = false;
};

std::map<WindowHandle, EditState>& edits() {
    static std::map<WindowHandle, EditState> all;
    return all;
}

EditState* stateOf(WindowHandle hwnd) {
    auto found = edits().find(hwnd);
    return found != edits().end() ? &found->second : nullptr;
}

// What the look is to show: the text itself (stars are the look's business),
// how it scrolls, the caret when it is to be seen now, the selection.
look::EditView viewOf(const Window& window, const EditState& edit) {
    look::EditView view;
    view.text = edit.text.view();
    view.kind = edit.password ? look::EditKind::Password : look::EditKind::Plain;
    view.firstVisible = edit.firstVisible;
    view.enablement = window.enabled() ? look::Enablement::Enabled : look::Enablement::Disabled;
    if (edit.focused && edit.caretShown && edit.caret == edit.anchor) view.caret = edit.caret;
    if (edit.focused) view.selection = {edit.anchor, edit.caret};
    return view;
}

// Keeps the caret in view after any change.
void scrollToCaret(WindowHandle hwnd, EditState& edit) {
    Window* window = WindowManager::instance().find(hwnd);
    const Font* font = DialogFonts::instance().normal();
    if (window == nullptr || font == nullptr) return;
    look::EditView view = viewOf(*window, edit);
    edit.firstVisible =
        firstVisibleCharacter(look::shownEditText(view), edit.caret, edit.firstVisible,
                              look::editTextArea(window->bounds, DialogFonts::instance().lookUnit()).width(),
                              look::editMeasure(*font, view.kind));
    invalidateWindow(hwnd);
}

// Tells the dialog (the parent) what happened to the edit, as WM_COMMAND with
// the edit's id. Sent last in each handler: the parent may do anything, even
// destroy the edit.
void notifyParent(WindowHandle hwnd, WORD code) {
    Window* window = WindowManager::instance().find(hwnd);
    if (window != nullptr && !window->parent.none()) {
        sendMessage(window->parent, WM_COMMAND, window->id, MAKELPARAM(hwnd.raw(), code));
    }
}

// True when there was a selection to delete.
bool deleteSelection(EditState& edit) {
    size_t from = std::min(edit.caret, edit.anchor);
    size_t to = std::max(edit.caret, edit.anchor);
    edit.text.erase(from, to - from);
    edit.caret = edit.anchor = from;
    return to > from;
}

// True when the text changed.
bool typeCharacter(WindowHandle hwnd, EditState& edit, uint8_t character) {
    bool changed = false;
    if (character == 0x08) {
        if (edit.caret == edit.anchor && edit.caret > 0) edit.anchor = edit.caret - 1;
        changed = deleteSelection(edit);
    } else if (character >= 0x20 && character != 0x7F) {
        changed = deleteSelection(edit);
        if (edit.text.insert(edit.caret, static_cast<char>(character))) {
            ++edit.caret;
            changed = true;
        }
        edit.anchor = edit.caret;
    } else {
        return false;
    }
    scrollToCaret(hwnd, edit);
    return changed;
}

// Handles an editing or moving key: false for a key that is not one, else
// true, with `changed` telling whether the text changed.
bool pressKey(WindowHandle hwnd, EditState& edit, WPARAM key, bool& changed) {
    const size_t length = edit.text.size();
    const bool extend = KeyState::instance().down(VK_SHIFT);
    changed = false;
    switch (key) {
        case VK_DELETE:
            if (edit.caret == edit.anchor && edit.caret < length) edit.anchor = edit.caret + 1;
            changed = deleteSelection(edit);
            scrollToCaret(hwnd, edit);
            return true;
        case VK_HOME: edit.caret = 0; break;
        case VK_END: edit.caret = length; break;
        case VK_LEFT: edit.caret = edit.caret > 0 ? edit.caret - 1 : 0; break;
        case VK_RIGHT: edit.caret = std::min(length, edit.caret + 1); break;
        default: return false;
    }
    if (!extend) edit.anchor = edit.caret;
    scrollToCaret(hwnd, edit);
    return true;
}

void paintEdit(Window& window, EditState& edit) {
    ClientPainter painter(&window);
    const Font* font = DialogFonts::instance().normal();
    if (painter.canvas() == nullptr || font == nullptr) return;
    look::drawEdit(*painter.canvas(), painter.client(), viewOf(window, edit), *font);
}

}  // namespace

void selectAllText(WindowHandle edit) {
    if (EditState* state = stateOf(edit)) {
        state->anchor = 0;
        state->caret = state->text.size();
        scrollToCaret(edit, *state);
    }
}

int copyEditText(WindowHandle hwnd, char* buffer, int capacity) {
    EditState* edit = stateOf(hwnd);
    if (edit == nullptr || buffer == nullptr || capacity <= 0) return 0;
    size_t count = std::min(edit->text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(edit->text.view().data(), count, buffer);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

bool isEdit(WindowHandle hwnd) {
    return stateOf(hwnd) != nullptr;
}

size_t editTextLength(WindowHandle hwnd) {
    EditState* edit = stateOf(hwnd);
    return edit != nullptr ? edit->text.size() : 0;
}

void setEditText(WindowHandle hwnd, const char* text) {
    EditState* edit = stateOf(hwnd);
    if (edit == nullptr) return;
    edit->text.assign(text != nullptr ? text : "");
    edit->caret = edit->anchor = edit->firstVisible = 0;
    invalidateWindow(hwnd);
    // Text set by the program counts as a change too, also when it empties
    // an edit that was empty already: the dialog's rules run on it.
    notifyParent(hwnd, EN_CHANGE);
}

LRESULT editControlProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle hwnd = window.handle;
    if (message == WM_CREATE) {
        EditState& edit = edits()[hwnd];
        edit.password = (window.style & ES_PASSWORD) != 0;
        edit.text.assign(window.text.c_str());
        // The text lives in the edit's own buffer, which is wiped when done with.
        std::fill(window.text.begin(), window.text.end(), '\0');
        window.text.clear();
        return 0;
    }
    EditState* edit = stateOf(hwnd);
    if (edit == nullptr) return defaultWindowProc(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            paintEdit(window, *edit);
            validateWindow(window);
            return 0;
        case WM_CHAR:
            if (typeCharacter(hwnd, *edit, static_cast<uint8_t>(wParam))) notifyParent(hwnd, EN_CHANGE);
            return 0;
        case WM_KEYDOWN: {
            bool changed = false;
            if (!pressKey(hwnd, *edit, wParam, changed)) return defaultWindowProc(window, message, wParam, lParam);
            if (changed) notifyParent(hwnd, EN_CHANGE);
            return 0;
        }
        case EM_LIMITTEXT: edit->text.setLimit(wParam); return 0;
        case EM_SETSEL: {
            size_t length = edit->text.size();
            edit->anchor = std::min<size_t>(LOWORD(lParam), length);
            edit->caret = HIWORD(lParam) == 0xFFFF ? length : std::min<size_t>(HIWORD(lParam), length);
            scrollToCaret(hwnd, *edit);
            return 0;
        }
        case EM_GETSEL: {
            size_t from = std::min(edit->caret, edit->anchor);
            size_t to = std::max(edit->caret, edit->anchor);
            return MAKELONG(from, to);
        }
        case WM_SETFOCUS:
            edit->focused = edit->caretShown = true;
            Timers::instance().start(hwnd, caretTimer, caretBlink, nullptr, Session::backend().now());
            invalidateWindow(hwnd);
            notifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            edit->focused = edit->caretShown = false;
            edit->anchor = edit->caret;
            Timers::instance().stop(hwnd, caretTimer);
            invalidateWindow(hwnd);
            notifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_TIMER:
            if (wParam == caretTimer) {
                edit->caretShown = !edit->caretShown;
                invalidateWindow(hwnd);
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (!window.enabled()) return 0;
            focusWindow(window);
            if (const Font* font = DialogFonts::instance().normal()) {
                const int x = window.bounds.left + static_cast<INT>(LOWORD(lParam));
                edit->caret = edit->anchor = look::editCharacterAt(window.bounds, viewOf(window, *edit), *font, x,
                                                                   DialogFonts::instance().lookUnit());
            }
            scrollToCaret(hwnd, *edit);
            return 0;
        case WM_NCDESTROY:
            Timers::instance().stop(hwnd, caretTimer);
            edits().erase(hwnd);
            return 0;
        default: return defaultWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace platform
