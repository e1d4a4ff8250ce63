/*
 * Stores one font look-up as lines of text and gives it back only while all it was based on is
 * unchanged. Both directions build the same key from the request and the environment, so recalling
 * starts with a plain comparison of the file's beginning. After the key come the watched paths,
 * the face and its family, in that order, and the reader accepts no other. Any doubt while reading
 * ends in no answer, and any failure while writing leaves the previous file in place.
 */
#include "platform/gdi/font_memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// The first line of each key. A change to the form of the lines needs a new text here, so that
// files in the former form fail the comparison.
constexpr std::string_view header = "sinkwell font memory 1";
// Far more than fontconfig's files and folders make on any desktop; a
// larger file is no memory of ours.
constexpr off_t largestMemory = 1 << 20;

// What fontconfig's answer depends on besides its files: where it looks
// for its configuration and the user's own, and the languages it prefers.
constexpr const char* fontconfigVariables[] = {
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_DATA_DIRS",
    "FC_LANG",
    "LC_ALL",
    "LC_CTYPE",
    "LANG",
};

// Seconds and nanoseconds are joined into one number: 3 s and 5 ns become 3000000005. The change
// time is included because a program can set the modification time back, but doing so moves the
// change time. A stamp holds no blank, which lets firstWord split it off.
std::string stampOf(const struct stat& status) {
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) +
           ':' + std::to_string(status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec) + ':' +
           std::to_string(status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec);
}

// "-" only for a path that is not there: any other failure to look stamps
// nothing that could hold.
std::optional<std::string> stampOfPath(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) return stampOf(status);
    if (errno == ENOENT || errno == ENOTDIR) return std::string("-");
    return std::nullopt;
}

// The lines that say what was asked, and in which environment.
std::string keyOf(const FontRequest& request) {
    std::string key = std::string(header) + '\n';
    key += "request " + std::to_string(request.points) + ' ' + std::to_string(request.dpi) + ' ' +
           (request.weight == FontWeight::Bold ? "bold" : "normal") + ' ' + request.family + '\n';
    // The order of the variables is part of the key, so reordering the array makes existing
    // memories miss. An unset variable and one set to nothing differ by the "=".
    for (const char* name : fontconfigVariables) {
        const char* value = std::getenv(name);
        key +=
            std::string("environment ") + name + (value != nullptr ? std::string("=") + value : std::string()) + '\n';
    }
    return key;
}

// Splits off the first word of `text`; nothing left when there is no blank.
std::string_view firstWord(std::string_view& text) {
    // The caller's view moves past the blank, so repeated calls walk along the line. After "face",
    // the stamp and two numbers are taken, what remains is the path, blanks included: "0 80 /a
    // b.ttf" leaves "/a b.ttf".
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        text = {};
        return {};
    }
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank + 1);
    return word;
}

std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be a number that fits an int: "80" gives 80, while "80x", an empty word
    // or an overflow gives none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> readMemory(const std::string& memoryFile) {
    // A symbolic link as the last part of the path is refused, and a pipe cannot hold up the open.
    // The checks below use the descriptor, so they concern the very file that is read.
    FileDescriptor file(::open(memoryFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status;
    // Only the user's own file counts: whoever else may write it could name
    // any file as the font.
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 || status.st_size > largestMemory) {
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(status.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        // An end of file before the expected size means the file shrank after fstat, and half a
        // memory is none.
        if (count <= 0) return std::nullopt;
        done += static_cast<size_t>(count);
    }
    return text;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeFolder(const std::string& folder) {
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The memory's folder, and the user's cache folder above it, are made for
// the owner alone when missing; nothing further up (a home that is not
// there stays so).
bool makeFoldersFor(const std::string& memoryFile) {
    // At most two levels are made. The upper one is tried only when the first attempt failed with
    // ENOENT, meaning a parent is missing.
    const std::string folder = folderOf(memoryFile);
    if (makeFolder(folder)) return true;
    return errno == ENOENT && makeFolder(folderOf(folder)) && makeFolder(folder);
}

// A line break inside a name would make two lines of one.
bool isOneLine(std::string_view text) {
    return text.find('\n') == std::string_view::npos;
}

bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        text.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

}  // namespace

std::vector<unsigned char> RememberedFace::bytes() const {
    struct stat status;
    if (::fstat(file.get(), &status) != 0 || status.st_size <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // Reading at explicit offsets leaves the descriptor's position alone, so each call starts
        // at the file's beginning.
        const ssize_t count = ::pread(file.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return {};
        done += static_cast<size_t>(count);
    }
    return bytes;
}

std::optional<RememberedFace> recallFace(const std::string& memoryFile, const FontRequest& request) {
    const std::optional<std::string> text = readMemory(memoryFile);
    const std::string key = keyOf(request);
    // A text shorter than the key compares as different too, so the substr below stays within
    // range.
    if (!text || text->compare(0, key.size(), key) != 0) return std::nullopt;
    std::string_view rest = std::string_view(*text).substr(key.size());
    std::optional<RememberedFace> remembered;
    bool named = false;
    // `remembered` and `named` track the progress: watch lines count only before the face, one
    // family only after it. A repeated face or anything after the family rejects the file.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        const std::string_view word = firstWord(line);
        if (word == "watch" && !remembered) {
            const std::string_view stamp = firstWord(line);
            // A path that could not be looked at yields no stamp, which compares unequal to any
            // text and so rejects the memory as well.
            if (stampOfPath(std::string(line)) != stamp) return std::nullopt;
        } else if (word == "face" && !remembered) {
            const std::string_view stamp = firstWord(line);
            const std::optional<int> index = numberOf(firstWord(line));
            const std::optional<int> weight = numberOf(firstWord(line));
            if (!index || !weight || line.empty()) return std::nullopt;
            RememberedFace face{
                FontFace{std::string(line), {}, *index, *weight},
                FileDescriptor(::open(std::string(line).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))};
            struct stat status;
            if (!face.file.valid() || ::fstat(face.file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
                stampOf(status) != stamp) {
                return std::nullopt;
            }
            remembered = std::move(face);
        } else if (word == "family" && remembered && !named) {
            remembered->face.family = std::string(line);
            named = true;
        } else {
            return std::nullopt;
        }
    }
    // A file that ends before its family line is incomplete, even if its face was opened.
    if (!named) return std::nullopt;
    return remembered;
}

void rememberFace(const std::string& memoryFile, const FontRequest& request, const FontFace& face,
                  const std::vector<std::string>& watched) {
    std::string text = keyOf(request);
    for (const std::string& path : watched) {
        const std::optional<std::string> stamp = stampOfPath(path);
        // Returning here writes nothing: without a stamp a later change to this path could not be
        // noticed.
        if (!stamp || !isOneLine(path)) return;
        text += "watch " + *stamp + ' ' + path + '\n';
    }
    struct stat status;
    if (!isOneLine(face.file) || !isOneLine(face.family) || ::stat(face.file.c_str(), &status) != 0) return;
    text += "face " + stampOf(status) + ' ' + std::to_string(face.index) + ' ' + std::to_string(face.weight) + ' ' +
            face.file + '\n' + "family " + face.family + '\n';
    if (!makeFoldersFor(memoryFile)) return;
    // The temporary file lies in the same folder because rename replaces a file in one step only
    // within one file system.
    TemporaryFile temporary(folderOf(memoryFile) + "/.font-memory.XXXXXX");
    // The close is checked before the rename, since a write error may show only then.
    if (!temporary.valid() || !writeAll(temporary.descriptor().get(), text) || !temporary.descriptor().close() ||
        ::rename(temporary.path().c_str(), memoryFile.c_str()) != 0) {
        return;
    }
    temporary.renamed();
}

}  // namespace platform
