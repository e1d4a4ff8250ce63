// The lock's grabs on the input devices themselves: while they are held no
// other client can grab a device, and every key still reaches the lock, as
// the core event it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "platform/lock/device_grabs.h"
#include "platform/lock/input_grab.h"
#include "x_test_display.h"

// Below gtest: the X headers' macros clash with its names.
#include <X11/Xutil.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(e2eDeviceGrabs, NoOtherClientGrabsADeviceAndEveryKeyArrives) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient holder(server.name());
    TestClient other(server.name());
    const std::vector<int> slaves = other.slaveDevices();
    ASSERT_GE(slaves.size(), 4u) << "Xvfb has a keyboard, a mouse and their two test devices";
    // The eavesdropper's grab works while the lock holds none.
    for (int device : slaves) {
        ASSERT_EQ(other.grabDevice(device), GrabSuccess) << "device " << device;
        other.ungrabDevice(device);
    }

    platform::lock::InputGrab core(holder.display(), holder.root());
    platform::lock::DeviceGrabs devices(holder.display(), holder.root());
    ASSERT_TRUE(devices.available());
    ASSERT_TRUE(core.take());
    ASSERT_TRUE(devices.take());
    holder.sync();
    for (int device : slaves) EXPECT_EQ(other.grabDevice(device), AlreadyGrabbed) << "device " << device;

    // Typed through the test keyboard, shifted letters and a symbol too.
    const std::string typed = "Sinkwell 42!";
    ChildOptions options;
    options.environment["DISPLAY"] = server.name();
    runToEnd({findProgram("xdotool"), "type", "--delay", "5", typed}, options, 10s);
    runToEnd({findProgram("xdotool"), "click", "3"}, options, 10s);
    holder.sync();
    std::string received;
    std::vector<unsigned> buttons;
    while (XPending(holder.display()) > 0) {
        XEvent event;
        XNextEvent(holder.display(), &event);
        EXPECT_NE(event.type, KeyPress) << "a key came past the device grab";
        std::optional<XEvent> core = devices.coreEventOf(event);
        if (!core) continue;
        if (core->type == KeyPress) {
            char text[8];
            const int length = XLookupString(&core->xkey, text, sizeof text, nullptr, nullptr);
            received.append(text, static_cast<size_t>(std::max(0, length)));
        } else if (core->type == ButtonPress) {
            buttons.push_back(core->xbutton.button);
        }
    }
    EXPECT_EQ(received, typed);
    EXPECT_EQ(buttons, std::vector<unsigned>{3});

    devices.release();
    holder.sync();
    for (int device : slaves) EXPECT_EQ(other.grabDevice(device), GrabSuccess) << "device " << device;
}

// A device another client holds, each of them in turn: the lock says so,
// holds every other one meanwhile, and gets it once the other lets go.
TEST(e2eDeviceGrabs, ADeviceHeldElsewhereIsRefusedAndTakenOnceLetGo) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient holder(server.name());
    TestClient other(server.name());
    const std::vector<int> slaves = other.slaveDevices();
    ASSERT_FALSE(slaves.empty());
    platform::lock::InputGrab core(holder.display(), holder.root());
    ASSERT_TRUE(core.take());
    for (int held : slaves) {
        platform::lock::DeviceGrabs devices(holder.display(), holder.root());
        ASSERT_EQ(other.grabDevice(held), GrabSuccess) << "device " << held;
        EXPECT_FALSE(devices.take()) << "device " << held;
        EXPECT_TRUE(devices.refused()) << "device " << held;
        holder.sync();
        for (int device : slaves) {
            if (device != held) {
                EXPECT_EQ(other.grabDevice(device), AlreadyGrabbed) << "device " << device;
            }
        }
        other.ungrabDevice(held);
        EXPECT_TRUE(devices.take()) << "device " << held;
        EXPECT_FALSE(devices.refused()) << "device " << held;
        holder.sync();
        EXPECT_EQ(other.grabDevice(held), AlreadyGrabbed) << "device " << held;
    }
}


// The server ends the holder's connection (a grab broken from the keyboard
// kills the client that holds it) right after grabs that went out through
// xcb: Xlib, which learns of it only afterwards, has no room left for a
// request, and its XInput calls would crash. Nothing more is asked of the
// connection; the grabs say so, and the server gave the devices back.
TEST(e2eDeviceGrabs, AConnectionEndedAfterTheGrabsIsAskedNothingMore) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient other(server.name());
    // Xlib would end the process once it finds the connection gone.
    struct Survive {
        XIOErrorHandler previous = XSetIOErrorHandler([](Display*) { return 0; });
        ~Survive() { XSetIOErrorHandler(previous); }
    } survive;
    TestClient holder(server.name());
    XSetIOErrorExitHandler(holder.display(), [](Display*, void*) {}, nullptr);
    const ::Window ours = XCreateSimpleWindow(holder.display(), holder.root(), 0, 0, 1, 1, 0, 0, 0);
    holder.sync();
    platform::lock::InputGrab core(holder.display(), holder.root());
    platform::lock::DeviceGrabs devices(holder.display(), holder.root());
    ASSERT_TRUE(core.take());
    ASSERT_TRUE(devices.take());

    XKillClient(other.display(), ours);
    other.sync();
    core.mayBeLost();
    devices.mayBeLost();
    EXPECT_FALSE(devices.take());
    EXPECT_FALSE(core.take());
    devices.coreKeyArrived();
    devices.release();
    core.release();
    for (int device : other.slaveDevices()) EXPECT_EQ(other.grabDevice(device), GrabSuccess) << "device " << device;
}

// A key held down while the lock takes the devices: were its keyboard
// grabbed then, its release would go to the lock alone, and the core
// keyboard would repeat it without end.
TEST(e2eDeviceGrabs, AKeyHeldDownIsLetGoBeforeItsKeyboardIsGrabbed) {
    XvfbServer server;
    ASSERT_TRUE(server.started());
    TestClient holder(server.name());
    ChildOptions options;
    options.environment["DISPLAY"] = server.name();
    auto keysDown = [&] {
        char keys[32] = {};
        XQueryKeymap(holder.display(), keys);
        return std::count_if(std::begin(keys), std::end(keys), [](char byte) { return byte != 0; });
    };
    platform::lock::InputGrab core(holder.display(), holder.root());
    platform::lock::DeviceGrabs devices(holder.display(), holder.root());
    ASSERT_TRUE(core.take());
    runToEnd({findProgram("xdotool"), "keydown", "b"}, options, 10s);
    EXPECT_FALSE(devices.take()) << "a keyboard was grabbed with a key down";
    EXPECT_FALSE(devices.refused());
    runToEnd({findProgram("xdotool"), "keyup", "b"}, options, 10s);
    EXPECT_EQ(keysDown(), 0);
    EXPECT_TRUE(devices.take());

    // A key that comes through the core keyboard all the same lets go of
    // the keyboards until every key is up.
    devices.coreKeyArrived();
    EXPECT_FALSE(devices.held());
    EXPECT_TRUE(devices.take());
}

}  // namespace
}  // namespace e2e
