// The input script of the headless backend: one action a line, at virtual
// times that `wait` advances.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/input_event.h"

namespace platform {

struct ScriptAction {
    enum class Kind { Move, Press, Key, Type, Snapshot, Deactivate, Call };
    Kind kind = Kind::Move;
    uint64_t at = 0;                         // milliseconds after the start of the run
    Point position;                          // Move
    MouseButton button = MouseButton::Left;  // Press
    std::vector<uint8_t> modifiers;          // Key: virtual keys held around it
    uint8_t virtualKey = 0;                  // Key
    std::string text;                        // Type: Windows-1252; Snapshot: the file
    std::function<void()> call;              // Call: a test's own step

    static ScriptAction make(Kind kind, uint64_t at) {
        ScriptAction action;
        action.kind = kind;
        action.at = at;
        return action;
    }
};

struct ParsedScript {
    std::vector<ScriptAction> actions;
    std::string error;  // "LINE: what is wrong" for the first bad line; empty when all is well
};

// Lines: wait MS | move X Y | press left|right|middle | key [Alt+][Shift+][Ctrl+]NAME |
// type TEXT | snapshot FILE.png. '#' starts a comment, except in the text of
// `type`, which is the rest of its line as written (UTF-8 is taken to Windows-1252).
ParsedScript parseScript(const std::string& text);

// Windows-1252 for UTF-8 text; characters outside the set become '?'.
std::string utf8To1252(const std::string& text);

}  // namespace platform
