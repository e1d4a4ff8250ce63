#include "platform/x11/x11_toplevel_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "platform/backend/windows_1252.h"
#include "platform/x11/x11_display.h"

namespace platform::x11 {

namespace {

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// Latin-1 is Windows-1252 without its 0x80-0x9F punctuation, which becomes '?'.
std::string latin1Of(std::string_view text) {
    std::string latin1(text);
    for (char& byte : latin1) {
        const auto code = static_cast<uint8_t>(byte);
        if (code >= 0x80 && code < 0xA0) byte = '?';
    }
    return latin1;
}

}  // namespace

::Window windowProperty(Display* display, ::Window window, const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = None;
    const Atom name = XInternAtom(display, property, True);
    if (name != None &&
        XGetWindowProperty(display, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return found;
}

void setProgramClass(Display* display, ::Window window) {
    XClassHint hint{};
    char name[] = "sinkwell";
    char className[] = "Sinkwell";
    hint.res_name = name;
    hint.res_class = className;
    XSetClassHint(display, window, &hint);
}

Framing framingOnScreen(Display* display, ::Window root) {
    // The check window must name itself too: a property left behind by a
    // window manager that has gone names a window that is gone or not its own.
    // Asking about a window that is gone is then an ordinary case, no error.
    ExpectedErrors managerMayBeGone(display);
    const char* const property = "_NET_SUPPORTING_WM_CHECK";
    const ::Window check = windowProperty(display, root, property);
    return check != None && windowProperty(display, check, property) == check ? Framing::ByWindowManager : Framing::Own;
}

Rect shownPart(const Layer& layer, Framing framing) {
    if (framing == Framing::Own || layer.client.empty()) return layer.bounds;
    return layer.client;
}

void describeTopLevel(Display* display, ::Window window, const Layer& layer, const Rect& shown, ::Window transientFor) {
    setCaption(display, window, layer.caption);
    setProgramClass(display, window);

    XSizeHints size{};
    size.flags = USPosition | USSize | PMinSize | PWinGravity;
    size.x = shown.left;
    size.y = shown.top;
    size.width = std::max(1, shown.width());
    size.height = std::max(1, shown.height());
    if (layer.resizable) {
        // Down to half its size: room enough for the button and a few lines.
        size.min_width = std::max(1, size.width / 2);
        size.min_height = std::max(1, size.height / 2);
    } else {
        size.flags |= PMaxSize;
        size.min_width = size.max_width = size.width;
        size.min_height = size.max_height = size.height;
    }
    // The client area stays where it was put; the manager's frame goes round it.
    size.win_gravity = StaticGravity;
    XSetWMNormalHints(display, window, &size);

    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(display, window, &wm);

    // A dialog is decorated as one (openbox, for one, then offers no
    // maximize button); the help window is an ordinary window.
    Atom type = atom(display, layer.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);

    Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    if (transientFor != None) XSetTransientForHint(display, window, transientFor);
    if (layer.topmost) {
        Atom above = atom(display, "_NET_WM_STATE_ABOVE");
        XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&above), 1);
    }
}

void setCaption(Display* display, ::Window window, std::string_view caption) {
    const std::string latin1 = latin1Of(caption);
    XStoreName(display, window, latin1.c_str());
    const std::string utf8 = utf8OfWindows1252(caption);
    XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void activateTopLevel(Display* display, ::Window root, ::Window window, Framing framing) {
    if (framing == Framing::Own) {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        return;
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atom(display, "_NET_ACTIVE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // the request comes from an application
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

bool isDeleteRequest(Display* display, const XClientMessageEvent& message) {
    return message.message_type == atom(display, "WM_PROTOCOLS") && message.format == 32 &&
           static_cast<Atom>(message.data.l[0]) == atom(display, "WM_DELETE_WINDOW");
}

}  // namespace platform::x11
