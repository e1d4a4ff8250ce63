/*
 * Replaces the password prompt with a scripted one: a call notes the owner and cursor position,
 * runs the test's callback, and then takes the next answer, allowing when none is left.
 */
#include "tests/saver/scripted_gate.h"

#include <string>

#include "password/wake_gate.h"
#include "tests/support/scenario.h"

ScriptedGate scriptedGate;

INT VerifyWakePassword(HWND owner) {
    POINT cursor;
    GetCursorPos(&cursor);
    testing_support::note("gate " + std::to_string(owner != 0) + " at " + std::to_string(cursor.x) + "," +
                          std::to_string(cursor.y));
    if (scriptedGate.whileUp) scriptedGate.whileUp();
    if (scriptedGate.answers.empty()) return 1;
    int answer = scriptedGate.answers.front();
    scriptedGate.answers.pop_front();
    return answer;
}
