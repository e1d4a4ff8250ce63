#include "platform/user/controls/edit_text.h"

#include <string.h>

#include <algorithm>

#include "platform/kernel/locked_secret.h"

namespace platform {

EditText::EditText() {
    lockInMemory(characters_.data(), characters_.size());
}

void EditText::wipe() {
    // explicit_bzero is not optimised away as a dead store would be.
    explicit_bzero(characters_.data(), characters_.size());
    length_ = 0;
}

void EditText::setLimit(size_t limit) {
    limit_ = limit == 0 || limit > capacity ? capacity : limit;
}

void EditText::assign(const char* text) {
    wipe();
    // Text set by the program is kept whole up to the buffer; the limit binds typing only.
    while (text != nullptr && text[length_] != '\0' && length_ < capacity) {
        characters_[length_] = text[length_];
        ++length_;
    }
}

bool EditText::insert(size_t at, char character) {
    if (length_ >= limit_ || at > length_) return false;
    std::copy_backward(characters_.begin() + at, characters_.begin() + length_, characters_.begin() + length_ + 1);
    characters_[at] = character;
    ++length_;
    return true;
}

void EditText::erase(size_t at, size_t count) {
    if (at >= length_ || count == 0) return;
    count = std::min(count, length_ - at);
    std::copy(characters_.begin() + at + count, characters_.begin() + length_, characters_.begin() + at);
    explicit_bzero(characters_.data() + length_ - count, count);
    length_ -= count;
}

}  // namespace platform
