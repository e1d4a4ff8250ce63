#include "platform/lock/server_monitors.h"

#include <X11/extensions/randr.h>

#include <cstring>

#include "platform/lock/extension_requests.h"

namespace platform::lock {

namespace {

// xcb keeps the extension's opcode by this object's address.
xcb_extension_t randr{"RANDR", 0};

// The wire layouts of RandR's answers.
constexpr size_t replyHeader = 32;
constexpr size_t versionOffset = 8;  // major, then minor, in the version reply
constexpr size_t monitorCountOffset = 12;
constexpr size_t monitorInfoSize = 24;

uint16_t half(const uint8_t* at) {
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The monitors of a GetMonitors reply: each one's 24 bytes, then its outputs.
std::optional<std::vector<ServerMonitor>> monitorsOf(const Reply& reply) {
    if (!reply) return std::nullopt;
    const uint8_t* data = reply.get();
    const size_t length = replyHeader + size_t{replyWord(reply, 4)} * 4;
    const uint32_t count = replyWord(reply, monitorCountOffset);
    std::vector<ServerMonitor> monitors;
    size_t at = replyHeader;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + monitorInfoSize > length) return std::nullopt;
        const uint8_t* info = data + at;
        ServerMonitor monitor;
        monitor.name = replyWord(reply, at);
        monitor.primary = info[4] != 0;
        const auto x = static_cast<int16_t>(half(info + 8)), y = static_cast<int16_t>(half(info + 10));
        monitor.area = Rect::fromSize({x, y}, {half(info + 12), half(info + 14)});
        monitors.push_back(monitor);
        at += monitorInfoSize + size_t{half(info + 6)} * 4;
    }
    return monitors;
}

}  // namespace

std::optional<ServerMonitors> askMonitors(Display* display, ::Window root) {
    ExtensionRequests requests(display, randr);
    if (!requests.present()) return std::nullopt;
    // The version the program knows goes with the question; a server older
    // than 1.5 answers the monitor requests with an error.
    const uint32_t version[] = {1, 5};
    const unsigned versionAsked = requests.send(X_RRQueryVersion, version);
    const uint32_t every[] = {static_cast<uint32_t>(root), 0};
    const unsigned everyAsked = requests.send(X_RRGetMonitors, every);
    const uint32_t showing[] = {static_cast<uint32_t>(root), 1};
    const unsigned showingAsked = requests.send(X_RRGetMonitors, showing);
    // Every reply is collected, whatever the first says.
    const Reply versionReply = requests.reply(versionAsked);
    std::optional<std::vector<ServerMonitor>> all = monitorsOf(requests.reply(everyAsked));
    std::optional<std::vector<ServerMonitor>> active = monitorsOf(requests.reply(showingAsked));
    if (!versionReply) return std::nullopt;
    const uint32_t major = replyWord(versionReply, versionOffset);
    const uint32_t minor = replyWord(versionReply, versionOffset + 4);
    if ((major == 1 && minor < 5) || !all || !active) return std::nullopt;
    return ServerMonitors{std::move(*all), std::move(*active)};
}

}  // namespace platform::lock
