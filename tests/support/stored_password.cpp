/*
 * Scrambles a copy of the typed text in place, then sets that form into settings text with CRLF
 * line ends.
 */
#include "tests/support/stored_password.h"

#include "password/scrambler.h"

namespace testing_support {

std::string storedFormOf(const std::string& typed) {
    std::string text = typed;
    ScramblePassword(text.data());
    return text;
}

std::string protectedSettings(const std::string& typed) {
    return "[ScreenSaver]\r\nPassword=" + storedFormOf(typed) + "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n";
}

}  // namespace testing_support
