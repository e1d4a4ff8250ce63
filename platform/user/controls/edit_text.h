// The text of an edit: a fixed buffer that is never reallocated and is
// wiped whenever its characters are no longer needed, since an edit may hold
// a password.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/api/types.h"
#include "platform/runtime/handle.h"

namespace platform {

class EditText {
  public:
    // Single-line edits here hold at most this many characters.
    static constexpr size_t capacity = 255;

    // The characters stay in RAM, never in swap.
    EditText();
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;
    ~EditText() { wipe(); }

    std::string_view view() const { return std::string_view(characters_.data(), length_); }
    size_t size() const { return length_; }
    // At most the limit is kept; 0 means as much as the buffer holds.
    void setLimit(size_t limit);
    void assign(const char* text);
    // False when the limit is reached.
    bool insert(size_t at, char character);
    void erase(size_t at, size_t count);

  private:
    void wipe();

    std::array<char, capacity + 1> characters_{};
    size_t length_ = 0;
    size_t limit_ = capacity;
};

// The edit's side of the window-text functions.
bool isEdit(WindowHandle hwnd);
int copyEditText(WindowHandle hwnd, char* buffer, int capacity);
size_t editTextLength(WindowHandle hwnd);
void setEditText(WindowHandle hwnd, const char* text);

}  // namespace platform
