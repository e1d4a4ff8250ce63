// What a saver run has latched about its password protection, in a form that
// can cross from one process to another as it is: the sections of the
// settings file whose protection flag was seen on, and the stored (still
// scrambled) password read with them. A guardian keeps it for the run it
// starts after a crash, which takes it as its own latched state.
#pragma once

#include <cstdint>

namespace platform {

struct ProtectionState {
    static constexpr int maximumSections = 8;
    static constexpr int nameCapacity = 64;       // with the ending zero byte
    static constexpr int passwordCapacity = 256;  // with the ending zero byte

    struct Section {
        char name[nameCapacity];
        uint16_t protection;
    };
    uint8_t sectionCount = 0;
    Section sections[maximumSections] = {};
    // Protected sections that did not fit above were left out: every section
    // counts as protected then, since the program's own may be one of them.
    uint8_t sectionsLeftOut = 0;
    uint16_t passwordLength = 0;
    char password[passwordCapacity] = {};
};

}  // namespace platform
