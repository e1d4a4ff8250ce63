/*
 * Turns the hack's switches and an environment value into one window to draw on. The words are
 * split at white space and read left to right, each stripped of its dashes, and the first one not
 * understood stops the parse with a message. Only after the whole line is read is the target
 * chosen: a named id first, then the environment's window, then the root. Ids from either source
 * pass the same check.
 */
#include "platform/x11/hack_target.h"

#include <sstream>
#include <vector>

namespace platform::x11 {

namespace {

// X resource ids have 29 bits; 0 is no window.
std::optional<uint64_t> parseWindowId(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal, so it is refused below for its "x".
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Ten digits at most keep std::stoull far from overflow, where it would throw.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    // std::stoull alone would accept a sign, leading blanks or trailing text.
    if (digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const uint64_t id = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (id == 0 || id > 0x1FFFFFFF) return std::nullopt;
    return id;
}

std::string withoutDashes(const std::string& word) {
    // Two dashes are tried first: "--root" would otherwise become "-root" and match nothing.
    if (word.rfind("--", 0) == 0) return word.substr(2);
    if (word.rfind("-", 0) == 0) return word.substr(1);
    return word;
}

}  // namespace

std::optional<HackTarget> parseHackTarget(const std::string& words, const char* environmentWindow, std::string& error) {
    std::vector<std::string> list;
    std::istringstream stream(words);
    for (std::string word; stream >> word;) list.push_back(word);

    std::optional<uint64_t> named;
    bool root = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string word = withoutDashes(list[i]);
        // Nothing was stripped, so the word had no dash and is no switch.
        if (word == list[i]) {
            error = "a display hack takes --window-id ID or --root, not " + list[i];
            return std::nullopt;
        }
        if (word == "root") {
            root = true;
            continue;
        }
        // How to pick colours and whether to count frames: nothing here
        // depends on them.
        if (word == "mono" || word == "install" || word == "noinstall" || word == "fps" || word == "no-fps") continue;
        // Its value is skipped along with it, or it would be refused as a word without dashes.
        // With no value after it, "visual" ends in the error below.
        if (word == "visual" && i + 1 < list.size()) {
            ++i;
            continue;
        }
        std::string id;
        if (word == "window-id" && i + 1 < list.size()) {
            id = list[++i];
        } else if (word.rfind("window-id=", 0) == 0) {
            // "window-id=" is 10 characters long, so "window-id=0x2a" leaves "0x2a".
            id = word.substr(10);
        } else {
            error = "a display hack takes --window-id ID or --root, not " + list[i];
            return std::nullopt;
        }
        // With several ids the last one wins, but a bad one ends the parse at once.
        named = parseWindowId(id);
        if (!named) {
            error = "--window-id takes a window id (decimal or 0x-hexadecimal), not " + id;
            return std::nullopt;
        }
    }
    if (named) return HackTarget{*named};
    // Comes before the test of `root`: "--root" with the variable set to 0x2a gives window 42, not
    // the root. An empty variable counts as unset.
    if (environmentWindow != nullptr && *environmentWindow != '\0') {
        std::optional<uint64_t> given = parseWindowId(environmentWindow);
        if (!given) {
            error = std::string("XSCREENSAVER_WINDOW holds no window id: ") + environmentWindow;
            return std::nullopt;
        }
        return HackTarget{*given};
    }
    if (root) return HackTarget{RootWindow{}};
    error = "a display hack needs the window to draw on: --window-id ID, --root, or XSCREENSAVER_WINDOW";
    return std::nullopt;
}

}  // namespace platform::x11
