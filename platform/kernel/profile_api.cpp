// The settings ("profile") file functions of the API.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/api/kernel.h"
#include "platform/kernel/profile_document.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"

using platform::ApiCall;
using platform::traceText;

namespace {

// The value of a key, or nothing when the file, the section or the key is
// missing. A value ends at a zero byte, as the caller's text does.
std::optional<std::string> readValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    if (section == nullptr || key == nullptr) return std::nullopt;
    std::optional<std::string> path = platform::profile::settingsFilePath(fileName);
    if (!path) return std::nullopt;
    std::optional<std::string> text = platform::profile::readSettingsFile(*path);
    if (!text) return std::nullopt;
    std::optional<std::string_view> value = platform::profile::findValue(*text, section, key);
    if (!value) return std::nullopt;
    return std::string(value->substr(0, value->find('\0')));
}

// An optional sign and decimal digits, up to the first other character,
// wrapping as a 16-bit number does however many digits there are.
UINT parseProfileInteger(std::string_view text) {
    bool negative = false;
    size_t position = 0;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    uint32_t value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = (value * 10 + static_cast<uint32_t>(text[position] - '0')) & 0xFFFF;
    }
    if (negative) value = (0x10000 - value) & 0xFFFF;
    return static_cast<UINT>(value);
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    ApiCall call("GetPrivateProfileInt", "%s, %s, %d, %s", traceText(section).c_str(), traceText(key).c_str(),
                 defaultValue, traceText(fileName).c_str());
    std::optional<std::string> value = readValue(section, key, fileName);
    UINT result = value ? parseProfileInteger(*value) : static_cast<UINT>(defaultValue);
    return call.returns("%u", static_cast<unsigned>(result));
}

INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT capacity,
                            LPCSTR fileName) {
    // Values and defaults may be the password, so the trace never shows them.
    ApiCall call("GetPrivateProfileString", "%s, %s, %s, buffer, %d, %s", traceText(section).c_str(),
                 traceText(key).c_str(), defaultValue != nullptr ? "<value>" : "NULL", capacity,
                 traceText(fileName).c_str());
    std::optional<std::string> value = readValue(section, key, fileName);
    const char* source = value ? value->c_str() : (defaultValue != nullptr ? defaultValue : "");
    INT copied = static_cast<INT>(platform::copyText(buffer, capacity, source));
    return call.returns("%d", copied);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    ApiCall call("WritePrivateProfileString", "%s, %s, %s, %s", traceText(section).c_str(), traceText(key).c_str(),
                 value != nullptr ? "<value>" : "NULL", traceText(fileName).c_str());
    if (call.failureInjected() || section == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    std::optional<std::string> path = platform::profile::settingsFilePath(fileName);
    // A name or value that would change the file's structure (a line break in
    // a value, a ']' in a section name) is refused rather than written.
    bool writable = path && platform::profile::isWritableSection(section) &&
                    (key == nullptr || platform::profile::isWritableKey(key)) &&
                    (value == nullptr || platform::profile::isWritableValue(value));
    if (!writable) return call.returns("%d", static_cast<BOOL>(FALSE));

    std::string sectionName = section;
    std::optional<std::string> keyName = key != nullptr ? std::optional<std::string>(key) : std::nullopt;
    std::optional<std::string> newValue = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    bool done = platform::profile::rewriteSettingsFile(*path, [&](std::string_view current, std::string& replacement) {
        if (!keyName) {
            replacement = platform::profile::withoutSection(current, sectionName);
        } else {
            replacement = platform::profile::withValue(
                current, sectionName, *keyName, newValue ? std::optional<std::string_view>(*newValue) : std::nullopt);
        }
        return true;
    });
    return call.returns("%d", static_cast<BOOL>(done ? TRUE : FALSE));
}
