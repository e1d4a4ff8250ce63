/*
 * Turns script text into a list of actions, each stamped with its virtual time. parseScript walks
 * the lines with one running clock, which wait lines advance and the other actions copy. The verb
 * type is dealt with first because its text may hold a '#'; for the other verbs the line is cut at
 * the comment and split into words. The first bad line ends the parse, and its number goes into
 * the error.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <string_view>

#include "platform/api/messages.h"
#include "platform/user/keyboard.h"

namespace platform {

namespace {

std::string trim(const std::string& text) {
    // '\r' counts as a blank, so a file with CRLF line ends parses like one with LF.
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

std::optional<long long> wholeNumber(const std::string& word) {
    long long value = 0;
    // from_chars takes a minus sign, but no plus and no leading blank. Demanding that it stops at
    // the end of the word refuses "12ms", and a number too large for long long comes back as an
    // error too.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> out;
    for (std::string word; stream >> word;) out.push_back(word);
    return out;
}

// The Windows-1252 byte of a Unicode code point, 0 when the set lacks it.
uint8_t codePointTo1252(uint32_t codePoint) {
    // ASCII and 0xA0 to 0xFF have the same numbers in both sets. Code point 0 also gives 0 here,
    // which the caller has to tell apart from a missing character.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<uint8_t>(codePoint);
    static const uint16_t block80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        // The index gives the byte: 0x2019 stands at index 18, so it becomes 0x80 + 18 = 0x92. A 0
        // in the table marks a byte with no character.
        if (block80[i] != 0 && block80[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

}  // namespace

std::string utf8To1252(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        uint32_t codePoint = 0;
        bool valid = length > 0 && i + length <= text.size();
        if (valid) {
            // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For C3 A9 that is 3, and the loop then makes (3 << 6) | 0x29 =
            // 0xE9.
            codePoint = length == 1 ? lead : lead & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) valid = false;
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
        }
        uint8_t mapped = valid ? codePointTo1252(codePoint) : 0;
        out += mapped != 0 || (valid && codePoint == 0) ? static_cast<char>(mapped) : '?';
        // After a malformed sequence only one byte is skipped, so that a good character right
        // behind a stray byte is still read; each byte skipped this way leaves one '?'.
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return out;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript parsed;
    std::istringstream lines(text);
    uint64_t now = 0;
    int lineNumber = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++lineNumber;
        // Returns a copy that still holds the actions read so far, so a caller must look at error
        // before using them.
        auto fail = [&](const std::string& why) {
            parsed.error = std::to_string(lineNumber) + ": " + why;
            return parsed;
        };
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string verb = line.substr(0, line.find_first_of(" \t"));
        // Drops exactly one separator, so a second blank after type is part of the typed text.
        std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
        if (verb == "type") {
            ScriptAction action = ScriptAction::make(ScriptAction::Kind::Type, now);
            action.text = utf8To1252(rest);
            parsed.actions.push_back(std::move(action));
            continue;
        }
        std::vector<std::string> arguments = words(rest.substr(0, rest.find('#')));
        if (verb == "wait") {
            auto ms = arguments.size() == 1 ? wholeNumber(arguments[0]) : std::nullopt;
            if (!ms || *ms < 0) return fail("wait takes a number of milliseconds");
            // Adds no action of its own: after "wait 500", "press left", "wait 200" and a key
            // line, the press is stamped 500 and the key 700.
            now += static_cast<uint64_t>(*ms);
        } else if (verb == "move") {
            auto x = arguments.size() == 2 ? wholeNumber(arguments[0]) : std::nullopt;
            auto y = arguments.size() == 2 ? wholeNumber(arguments[1]) : std::nullopt;
            // The bounds are those of a signed 16-bit number, so negative coordinates are
            // accepted.
            if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) {
                return fail("move takes two screen coordinates");
            }
            ScriptAction action = ScriptAction::make(ScriptAction::Kind::Move, now);
            action.position = Point{static_cast<int>(*x), static_cast<int>(*y)};
            parsed.actions.push_back(std::move(action));
        } else if (verb == "press") {
            ScriptAction action = ScriptAction::make(ScriptAction::Kind::Press, now);
            std::string which = arguments.size() == 1 ? arguments[0] : "";
            if (which == "left")
                action.button = MouseButton::Left;
            else if (which == "right")
                action.button = MouseButton::Right;
            else if (which == "middle")
                action.button = MouseButton::Middle;
            else
                return fail("press takes left, right or middle");
            parsed.actions.push_back(std::move(action));
        } else if (verb == "key") {
            if (arguments.size() != 1) return fail("key takes one key name");
            ScriptAction action = ScriptAction::make(ScriptAction::Kind::Key, now);
            const std::string& chord = arguments[0];
            // Walked by position, so that a long chain of modifiers costs
            // no more than its length.
            size_t start = 0;
            for (;;) {
                size_t plus = chord.find('+', start);
                // A '+' at the very end belongs to the key name and separates nothing: "Ctrl++"
                // gives the modifier Ctrl and the name "+".
                if (plus == std::string::npos || plus + 1 == chord.size()) break;
                const std::string_view modifier(chord.data() + start, plus - start);
                if (modifier == "Alt")
                    action.modifiers.push_back(VK_MENU);
                else if (modifier == "Shift")
                    action.modifiers.push_back(VK_SHIFT);
                else if (modifier == "Ctrl")
                    action.modifiers.push_back(VK_CONTROL);
                else
                    return fail("unknown modifier '" + std::string(modifier) + "'");
                start = plus + 1;
            }
            const std::string name = chord.substr(start);
            auto key = keyByName(name);
            if (!key) return fail("unknown key '" + name + "'");
            action.virtualKey = key->virtualKey;
            parsed.actions.push_back(std::move(action));
        } else if (verb == "snapshot") {
            if (arguments.size() != 1) return fail("snapshot takes one file name");
            ScriptAction action = ScriptAction::make(ScriptAction::Kind::Snapshot, now);
            action.text = arguments[0];
            parsed.actions.push_back(std::move(action));
        } else {
            return fail("unknown action '" + verb + "'");
        }
    }
    return parsed;
}

}  // namespace platform
