// Text helpers shared by the platform's own code.
#pragma once

namespace platform {

// Compares two zero-terminated texts after folding case; <0, 0 or >0.
int compareIgnoringCase(const char* first, const char* second);
inline bool equalIgnoringCase(const char* first, const char* second) {
    return compareIgnoringCase(first, second) == 0;
}
// Copies at most capacity - 1 characters and a zero; the number copied.
// Nothing is written when capacity is not positive.
int copyText(char* buffer, int capacity, const char* text);

}  // namespace platform
