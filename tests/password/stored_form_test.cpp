// Every password the change-password dialog accepts is stored in a form the
// settings reader gives back unchanged. The reader drops blanks (spaces and
// tabs) around a value, so a stored form must neither begin nor end with one.
//
// What can be typed: an edit takes every character from 0x20 up but 0x7F (the
// dialog keeps Tab for itself, and control characters make no text), at most
// 20 of them. What the scrambler does at the two ends: position 0 and position
// n-1 are each first tried with the length n, and a blank XOR n (1 to 20) is
// always an allowed character, so a typed blank there is always replaced; a
// character that a try replaced is allowed, and no allowed character is a
// blank. The test runs every pair of typeable end characters for every length,
// so it holds whatever the middle does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "password/scrambler.h"
#include "platform/kernel/profile_document.h"

namespace {

std::vector<char> typeableCharacters() {
    std::vector<char> typeable;
    for (int c = 0x20; c <= 0xFF; ++c) {
        if (c != 0x7F) typeable.push_back(static_cast<char>(c));
    }
    return typeable;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string storedForm(std::string typed) {
    ScramblePassword(typed.data());
    return typed;
}

// What the settings file gives back after the form was written.
std::string readBack(const std::string& stored) {
    std::string file = platform::profile::withValue("", "ScreenSaver", "Password", stored);
    return std::string(platform::profile::findValue(file, "ScreenSaver", "Password").value_or("<missing>"));
}

}  // namespace

TEST(StoredForm, NoTypeablePasswordIsStoredWithABlankAtEitherEnd) {
    const std::vector<char> typeable = typeableCharacters();
    // The middle characters only reach the ends through the later tries, which
    // never make a blank; blanks and a letter stand for every middle.
    for (char middle : {' ', 'a'}) {
        for (size_t length = 1; length <= 20; ++length) {
            for (char first : typeable) {
                for (char last : length == 1 ? std::vector<char>{first} : typeable) {
                    std::string typed(length, middle);
                    typed.front() = first;
                    typed.back() = last;
                    const std::string stored = storedForm(typed);
                    ASSERT_FALSE(isBlank(stored.front()) || isBlank(stored.back()))
                        << "length " << length << ", ends 0x" << std::hex << (first & 0xFF) << " 0x" << (last & 0xFF);
                }
            }
        }
    }
}

TEST(StoredForm, StoredFormsReadBackAsWritten) {
    const std::vector<char> typeable = typeableCharacters();
    for (size_t length = 1; length <= 20; ++length) {
        for (char c : typeable) {
            // All blanks but one character, the worst case for the ends.
            for (size_t at : {size_t{0}, length / 2, length - 1}) {
                std::string typed(length, ' ');
                typed[at] = c;
                const std::string stored = storedForm(typed);
                ASSERT_EQ(readBack(stored), stored) << "length " << length << ", 0x" << std::hex << (c & 0xFF);
            }
        }
    }
}
