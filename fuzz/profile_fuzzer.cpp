// Fuzzes the settings file reader and writer and the password scrambler.
//
// Input: one byte choosing the operation, three bytes giving the lengths of
// the section, key and value that follow them, and the rest is the file as
// it is before the operation.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "password/scrambler.h"
#include "platform/api/kernel.h"
#include "platform/kernel/profile_document.h"
#include "platform/runtime/session.h"

namespace {

namespace profile = platform::profile;

// The profile calls get this bare name and the helpers below use path(); both must reach the same
// file, or the checks would compare unrelated bytes.
const char* const fileName = "fuzz.ini";

// Aborting is what makes the fuzzer report the input. The do-while makes the macro a single
// statement, so it can follow an if or a for without braces.
#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

std::string& settingsDirectory() {
    static std::string directory;
    return directory;
}

// Registered to run at normal exit. rmdir removes only an empty directory, so the files go first;
// std::abort runs no exit handlers, so a failed check leaves the directory and its file behind.
void removeDirectory() {
    const std::string& directory = settingsDirectory();
    if (DIR* listing = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((directory + "/" + name).c_str());
        }
        closedir(listing);
    }
    rmdir(directory.c_str());
}

void startSession() {
    // Where syncing costs nothing, when there is such a place.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/sinkwell-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on the pattern holds the real
    // directory name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // This first call constructs the static string before the handler is registered. Exit work
    // runs in reverse order, so the handler still finds the string alive.
    settingsDirectory() = pattern;
    std::atexit(removeDirectory);
    static const MODULEDEFINITION module{};
    platform::SessionOptions options;
    options.settingsDirectory = pattern;
    platform::Session::start(nullptr, options, module);
}

std::string path() {
    return settingsDirectory() + "/" + fileName;
}

// The stream closes when the function returns, so the bytes are written out before the operation
// under test opens the file. Truncation drops what the previous input left.
void putFile(const std::string& bytes) {
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fileBytes() {
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every (section, key) of the text with the value reading it gives, for
// sections and keys that do not match the ones the operation aims at.
std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> otherValues(
    const std::string& text, const std::string& aimedSection, const std::optional<std::string>& aimedKey) {
    std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> values;
    profile::LineReader reader(text);
    profile::Line line;
    std::string section;
    bool inSection = false;
    // Each entry costs another search through the text, so the cap of 64 keeps a file full of keys
    // from slowing the run.
    while (reader.next(line) && values.size() < 64) {
        if (line.kind == profile::LineKind::Section) {
            section = std::string(line.name);
            inSection = true;
        } else if (inSection && line.kind == profile::LineKind::Key) {
            // Without an aimed key the whole section counts as aimed at, as when a section is
            // deleted. Names are compared with the aimed ones trimmed of blanks.
            bool aimedAt = profile::namesEqual(section, profile::trimBlanks(aimedSection)) &&
                           (!aimedKey || profile::namesEqual(line.name, profile::trimBlanks(*aimedKey)));
            if (aimedAt) continue;
            std::string key(line.name);
            // Looked up by name instead of taken from this line, so a repeated key is recorded
            // with the value a reader would get, the same way fuzzWrite looks it up afterwards.
            std::optional<std::string_view> value = profile::findValue(text, section, key);
            values.push_back({{section, key}, value ? std::optional<std::string>(*value) : std::nullopt});
        }
    }
    return values;
}

// The test for empty comes first because front and back need at least one character. An empty
// value thus counts as having no edge blanks and is compared exactly.
bool hasEdgeBlanks(const std::string& text) {
    return !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
}

void fuzzRead(const std::string& section, const std::string& key, const std::string& file, uint8_t capacityByte) {
    putFile(file);
    // Operation bytes that lead here are multiples of 5, so the capacity is one of 0, 5, 10 and so
    // on up to 35: byte 45 gives 5. The rest of the 64-byte buffer stays as a guard area.
    INT capacity = static_cast<INT>(capacityByte % 40);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    INT copied = GetPrivateProfileString(section.c_str(), key.c_str(), "dflt", buffer, capacity, fileName);
    CHECK(copied >= 0);
    if (capacity > 0) {
        CHECK(copied < capacity);
        CHECK(std::strlen(buffer) == static_cast<size_t>(copied));
    } else {
        CHECK(copied == 0);
    }
    // Nothing at or past the capacity may be touched; with capacity 0 that means the whole buffer.
    for (size_t i = capacity > 0 ? static_cast<size_t>(capacity) : 0; i < sizeof buffer; ++i) CHECK(buffer[i] == '#');
    std::optional<std::string_view> value = profile::findValue(file, section, key);
    if (capacity > 0) {
        // The caller receives a zero-terminated text, so the expected value ends at its first zero
        // byte. It is then cut to leave room for the terminator: capacity 5 keeps four characters,
        // just enough for "dflt".
        std::string expected = value ? std::string(value->substr(0, value->find('\0'))) : "dflt";
        CHECK(std::string(buffer) == expected.substr(0, static_cast<size_t>(capacity - 1)));
    }
    // The result is not compared; the call runs the number parsing on the same input.
    GetPrivateProfileInt(section.c_str(), key.c_str(), 7, fileName);
}

// A missing value asks for the key to be deleted, a missing key for the whole section. What
// otherValues found before the write must read the same after it.
void fuzzWrite(const std::string& section, const std::optional<std::string>& key,
               const std::optional<std::string>& value, const std::string& file) {
    putFile(file);
    auto before = otherValues(file, section, key);
    BOOL written = WritePrivateProfileString(section.c_str(), key ? key->c_str() : nullptr,
                                             value ? value->c_str() : nullptr, fileName);
    std::string after = fileBytes();
    bool writable = profile::isWritableSection(section) && (!key || profile::isWritableKey(*key)) &&
                    (!value || profile::isWritableValue(*value));
    // Checked in both directions: a writable request must succeed, and an unwritable one must be
    // refused and leave the file byte for byte as it was.
    CHECK((written != 0) == writable);
    if (!written) {
        CHECK(after == file);
        return;
    }
    for (const auto& [name, old] : before) {
        std::optional<std::string_view> now = profile::findValue(after, name.first, name.second);
        CHECK(now.has_value() == old.has_value());
        if (now) CHECK(*now == *old);
    }
    if (key && value) {
        std::optional<std::string_view> now = profile::findValue(after, section, *key);
        CHECK(now.has_value());
        // A value with blanks at either end only has to be present, not to read back exactly.
        if (!hasEdgeBlanks(*value)) CHECK(*now == *value);
    }
    // A write adds no more than one section header and one key line.
    CHECK(after.size() <= file.size() + section.size() + (key ? key->size() : 0) + (value ? value->size() : 0) + 16);
}

void fuzzScramble(const std::string& text) {
    std::string scrambled = text;
    ScrambleInPlace(scrambled.data());
    CHECK(scrambled.size() == text.size());
    // The text may hold zero bytes, but the scrambler sees only what precedes the first one. The
    // bytes from there on must come back unchanged.
    size_t length = std::strlen(text.c_str());
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(scrambled[i]);
        // A zero inside the result would cut the scrambled text short.
        CHECK(c != 0);
        if (scrambled[i] != text[i]) {
            // Flipping the top bit beforehand makes the XOR with 0x80 lead back to c: 0x41 becomes
            // 0xC1, then 0x41 again. So TryXorByte is asked about c itself, on a copy.
            BYTE probe = static_cast<BYTE>(c ^ 0x80);
            CHECK(TryXorByte(&probe, 0x80));  // the changed character is one scrambled text may hold
        }
    }
    CHECK(scrambled.substr(length) == text.substr(length));

    // The scrambler folds case first: a text and its upper-case form scramble alike.
    std::string asTyped = text, upper = text;
    AnsiUpper(upper.data());
    ScramblePassword(asTyped.data());
    ScramblePassword(upper.data());
    CHECK(asTyped == upper);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs startSession once, on the first input. Later inputs share the
    // session and directory, and putFile replaces the file's contents for each read or write.
    static bool started = (startSession(), true);
    (void)started;
    if (size < 4) return 0;
    uint8_t operation = data[0];
    // The remainders give 0 to 15 bytes for each name and 0 to 63 for the value, so a length byte
    // of 19 means a section of 3 bytes.
    size_t sectionLength = data[1] % 16, keyLength = data[2] % 16, valueLength = data[3] % 64;
    std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    // A length beyond the remaining bytes takes what is left. The full piece is consumed before it
    // is cut at a zero, so taking 5 from "ab", a zero and "cd" yields "ab" and uses all five.
    auto take = [&rest](size_t length) {
        std::string piece = rest.substr(0, length);
        rest.erase(0, piece.size());
        // A name or value is a zero-terminated text.
        return piece.substr(0, piece.find('\0'));
    };
    std::string section = take(sectionLength);
    std::string key = take(keyLength);
    std::string value = take(valueLength);
    const std::string& file = rest;

    switch (operation % 5) {
        case 0: fuzzRead(section, key, file, operation); break;
        case 1: fuzzWrite(section, key, value, file); break;
        case 2: fuzzWrite(section, key, std::nullopt, file); break;
        case 3: fuzzWrite(section, std::nullopt, std::nullopt, file); break;
        // Scrambling needs no lengths, so the three length bytes are part of its text too.
        default: fuzzScramble(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)); break;
    }
    return 0;
}
