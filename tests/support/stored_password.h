// The form in which the program stores a typed password.
#pragma once

#include <string>

namespace testing_support {

// The typed text, upper-cased and scrambled as the dialogs store it.
std::string storedFormOf(const std::string& typed);

// A control.ini with protection on and `typed` as the password.
std::string protectedSettings(const std::string& typed);

}  // namespace testing_support
