#include "tests/support/stored_password.h"

#include "password/scrambler.h"

namespace testing_support {

std::string storedFormOf(const std::string& typed) {
    std::string text = typed;
    ScramblePassword(text.data());
    return text;
}

}  // namespace testing_support
