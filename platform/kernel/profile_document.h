// The text of a settings ("profile") file: finding a value and making the
// edited text for a write. Everything here works on the bytes in memory; the
// file itself is read and replaced by profile_file.h.
//
// A file is lines of sections and keys:
//     ; a comment
//     [Section]
//     Key=Value
// A UTF-8 byte-order mark before the first line is skipped.
// Blanks (spaces and tabs) around section names, keys and values do not
// count. A value is otherwise kept byte for byte: a scrambled password may
// begin and end with a quote and may hold a ';', so values are never unquoted
// and a ';' inside a value starts no comment. Section names and keys match
// without regard to letter case. Of duplicate sections or keys the first
// counts, for reading and for writing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::profile {

enum class LineKind {
    Blank,    // nothing but blanks
    Comment,  // first non-blank is ';'
    Section,  // first non-blank is '['; the name runs to the first ']'
    Key,      // holds '='; the key is before the first one, the value after
    Other,    // none of these: belongs to no key
};

struct Line {
    size_t begin = 0;         // first byte of the line
    size_t contentEnd = 0;    // end of the text, before the line ending
    size_t end = 0;           // after the line ending
    bool terminated = false;  // ended by '\n'; only the last line may lack one
    LineKind kind = LineKind::Blank;
    std::string_view name;  // the section name or key, without blanks around it
    size_t valueBegin = 0;  // a key's value, without blanks around it
    size_t valueEnd = 0;
};

// Walks the lines of a text from the start.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // The next line; false at the end of the text.
    bool next(Line& line);

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// The text without the spaces and tabs at either end.
std::string_view trimBlanks(std::string_view text);
// Equal without regard to letter case, in the Windows-1252 mapping.
bool namesEqual(std::string_view first, std::string_view second);

// The value of `key` in `section` as the text holds it; nothing when the
// section or the key is missing.
std::optional<std::string_view> findValue(std::string_view text, std::string_view section, std::string_view key);

// A key's value as a number, as GetPrivateProfileInt reads it: an optional
// sign and decimal digits, up to the first other character. A number past
// the 16-bit range saturates rather than wraps, so that no non-zero number
// reads as 0: 65536 is 65535, and -70000 is -32768.
unsigned parseProfileInteger(std::string_view text);

// The line ending a text uses: the one of its first line, "\r\n" when it has none.
std::string_view lineEndingOf(std::string_view text);

// Whether names and values can be written without changing the structure of
// the file: a section name holds no ']', a key no '=' and does not begin like
// a comment or a section, and none of them holds a line break.
bool isWritableSection(std::string_view section);
bool isWritableKey(std::string_view key);
bool isWritableValue(std::string_view value);

// The text after setting `key` in `section` to `value`. Only the value of the
// key changes; a new key goes after the last key of its section, a new section
// at the end of the text. Without a value the key's line is removed.
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::optional<std::string_view> value);
// The text without `section`: its header and every line up to the next section.
std::string withoutSection(std::string_view text, std::string_view section);

}  // namespace platform::profile
