// A password gate of the tests' own, linked in place of the program's so that
// the saver's wake-up rules can be run with a gate that refuses, records its
// calls, and runs code while it is up.
#pragma once

#include <deque>
#include <functional>

struct ScriptedGate {
    // The answers of the next calls; 1 (allow) when none is left.
    std::deque<int> answers;
    // Runs inside each call, as a dialog's own loop would run.
    std::function<void()> whileUp;
};

extern ScriptedGate scriptedGate;
