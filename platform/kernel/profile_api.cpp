// The settings ("profile") file functions of the API.
#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/api/kernel.h"
#include "platform/kernel/password_tries.h"
#include "platform/kernel/profile_document.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/protection_latch.h"
#include "platform/kernel/text_functions.h"
#include "platform/runtime/api_call.h"
#include "platform/runtime/session.h"

using platform::ApiCall;
using platform::traceText;

namespace {

// The file as read and the value of a key in it; no value when the file,
// the section or the key is missing. A value ends at a zero byte, as the
// caller's text does.
struct ValueRead {
    ValueRead() = default;
    ValueRead(const ValueRead&) = delete;
    ValueRead& operator=(const ValueRead&) = delete;
    // The file may hold the stored password: nothing of it stays behind in
    // freed memory.
    ~ValueRead() {
        explicit_bzero(file.text.data(), file.text.size());
        if (value) explicit_bzero(value->data(), value->size());
    }

    platform::profile::SettingsText file;
    std::optional<std::string> value;
};

void readValue(LPCSTR section, LPCSTR key, LPCSTR fileName, ValueRead& read) {
    if (section == nullptr || key == nullptr) return;
    std::optional<std::string> path = platform::profile::settingsFilePath(fileName);
    if (!path) return;
    read.file = platform::profile::readSettingsFile(*path);
    if (read.file.outcome != platform::profile::ReadOutcome::Read) return;
    std::optional<std::string_view> value = platform::profile::findValue(read.file.text, section, key);
    if (value) read.value = std::string(value->substr(0, value->find('\0')));
}

platform::profile::KeyRead keyRead(LPCSTR section, LPCSTR key, LPCSTR fileName, const ValueRead& read) {
    platform::profile::KeyRead result{section, key, fileName, &read.file, std::nullopt};
    if (read.value) result.value = *read.value;
    return result;
}

// The program is told only that a write failed; the user learns here where
// and why.
void saySettingsNotSaved(const std::string& path, const std::string& problem) {
    std::fprintf(stderr, "sinkwell: the settings could not be saved to %s: %s\n", path.c_str(), problem.c_str());
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    ApiCall call("GetPrivateProfileInt", "%s, %s, %d, %s", traceText(section).c_str(), traceText(key).c_str(),
                 defaultValue, traceText(fileName).c_str());
    ValueRead read;
    readValue(section, key, fileName, read);
    UINT result = read.value ? platform::profile::parseProfileInteger(*read.value) : static_cast<UINT>(defaultValue);
    result = platform::profile::latchedInteger(keyRead(section, key, fileName, read), result);
    return call.returns("%u", static_cast<unsigned>(result));
}

INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT capacity,
                            LPCSTR fileName) {
    // Values and defaults may be the password, so the trace never shows them.
    ApiCall call("GetPrivateProfileString", "%s, %s, %s, buffer, %d, %s", traceText(section).c_str(),
                 traceText(key).c_str(), defaultValue != nullptr ? "<value>" : "NULL", capacity,
                 traceText(fileName).c_str());
    ValueRead read;
    readValue(section, key, fileName, read);
    // The latch's text lives in locked memory and ends with a zero byte.
    const platform::profile::KeyRead keyed = keyRead(section, key, fileName, read);
    if (platform::profile::readsStoredPassword(keyed)) {
        platform::profile::notePasswordTry(platform::Session::backend().timeOfDay());
    }
    std::optional<std::string_view> latched = platform::profile::latchedString(keyed);
    const char* source = latched                   ? latched->data()
                         : read.value              ? read.value->c_str()
                         : defaultValue != nullptr ? defaultValue
                                                   : "";
    INT copied = static_cast<INT>(platform::copyText(buffer, capacity, source));
    // Nor its length: a scrambled password is as long as the typed one.
    return call.returnsShown(copied, "<hidden>");
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    ApiCall call("WritePrivateProfileString", "%s, %s, %s, %s", traceText(section).c_str(), traceText(key).c_str(),
                 value != nullptr ? "<value>" : "NULL", traceText(fileName).c_str());
    std::optional<std::string> path = platform::profile::settingsFilePath(fileName);
    const std::string shownPath = path ? *path : traceText(fileName);
    if (call.failureInjected()) {
        saySettingsNotSaved(shownPath, "the test asked for this write to fail");
        return call.returns("%d", static_cast<BOOL>(FALSE));
    }
    if (section == nullptr) return call.returns("%d", static_cast<BOOL>(FALSE));
    // A name or value that would change the file's structure (a line break in
    // a value, a ']' in a section name) is refused rather than written.
    bool writable = path && platform::profile::isWritableSection(section) &&
                    (key == nullptr || platform::profile::isWritableKey(key)) &&
                    (value == nullptr || platform::profile::isWritableValue(value));
    if (!writable) {
        saySettingsNotSaved(shownPath, path ? "the name or the value would break the file's lines"
                                            : "there is no settings folder, or no such file name");
        return call.returns("%d", static_cast<BOOL>(FALSE));
    }

    std::string sectionName = section;
    std::optional<std::string> keyName = key != nullptr ? std::optional<std::string>(key) : std::nullopt;
    std::optional<std::string> newValue = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    platform::profile::WriteResult written =
        platform::profile::rewriteSettingsFile(*path, [&](std::string_view current, std::string& replacement) {
            if (!keyName) {
                replacement = platform::profile::withoutSection(current, sectionName);
            } else {
                replacement =
                    platform::profile::withValue(current, sectionName, *keyName,
                                                 newValue ? std::optional<std::string_view>(*newValue) : std::nullopt);
            }
            return true;
        });
    if (!written.done) saySettingsNotSaved(*path, written.problem);
    return call.returns("%d", static_cast<BOOL>(written.done ? TRUE : FALSE));
}
