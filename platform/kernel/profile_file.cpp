#include "platform/kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/kernel/file_handles.h"
#include "platform/runtime/session.h"

namespace platform::profile {

namespace {

WriteFailureHook& failureHook() {
    static WriteFailureHook hook;
    return hook;
}

bool stepFails(WriteStep step) {
    const WriteFailureHook& hook = failureHook();
    if (hook && hook(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDirectory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// mkdir -p, with the directories it makes private to the user. Nothing when
// the directory is there; else why it could not be made.
std::optional<std::string> createDirectories(const std::string& directory) {
    if (isDirectory(directory)) return std::nullopt;
    for (size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
        ::mkdir(directory.substr(0, slash).c_str(), 0700);
    }
    const int error = ::mkdir(directory.c_str(), 0700) == 0 ? 0 : errno;
    if (isDirectory(directory)) return std::nullopt;
    struct stat status;
    if (error == EEXIST || ::lstat(directory.c_str(), &status) == 0) return directory + " is not a folder";
    return "cannot make the folder " + directory + ": " + std::strerror(error != 0 ? error : ENOTDIR);
}

// The file a path ends at after following symbolic links; the path itself
// when it is no link or does not exist. Nothing for a loop of links.
std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return path;  // a dangling link's target is created
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode)) return path;
        std::string target(4096, '\0');
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::nullopt;
        target.resize(static_cast<size_t>(length));
        path = target.front() == '/' ? target : directoryOf(path) + "/" + target;
    }
    return std::nullopt;
}

// Wipes a text that may hold the stored password when it goes, unless it
// was handed on.
class WipedOnExit {
  public:
    explicit WipedOnExit(std::string& text) : text_(text) {}
    ~WipedOnExit() { explicit_bzero(text_.data(), text_.size()); }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

  private:
    std::string& text_;
};

// Appends `more`; where the text must move to a larger buffer it is moved by
// hand, so that the buffer it leaves is wiped before it is freed.
void appendWiping(std::string& text, std::string_view more) {
    if (text.size() + more.size() > text.capacity()) {
        std::string larger;
        larger.reserve(std::max(text.capacity() * 2, text.size() + more.size()));
        larger.append(text);
        explicit_bzero(text.data(), text.size());
        text.swap(larger);
    }
    text.append(more);
}

// Reads an open file to its end; nothing when it is no regular file, larger
// than the limit, or a read fails. What was read of the file is wiped on
// every path but the one that hands it on.
std::optional<std::string> readOpenFile(const FileDescriptor& file, struct stat& status) {
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (static_cast<unsigned long long>(status.st_size) > maximumFileSize) return std::nullopt;
    std::string contents;
    WipedOnExit wipeContents(contents);
    contents.reserve(static_cast<size_t>(status.st_size));
    char chunk[65536];
    // The file may hold the stored password: nothing of it stays on the stack.
    struct Wipe {
        char* bytes;
        size_t size;
        ~Wipe() { explicit_bzero(bytes, size); }
    } wipe{chunk, sizeof chunk};
    for (;;) {
        ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        // The file may have grown since fstat.
        if (contents.size() + static_cast<size_t>(count) > maximumFileSize) {
            errno = EFBIG;
            return std::nullopt;
        }
        appendWiping(contents, std::string_view(chunk, static_cast<size_t>(count)));
    }
    // Moved out whole: the buffer goes with the result, and the emptied
    // string has nothing left to wipe.
    std::optional<std::string> result(std::move(contents));
    return result;
}

bool writeAll(int descriptor, std::string_view data) {
    if (stepFails(WriteStep::Write)) {
        // Fails as a full disk does: part of the text is on disk, the rest not.
        data = data.substr(0, data.size() / 2);
        while (!data.empty()) {
            ssize_t count = ::write(descriptor, data.data(), data.size());
            if (count <= 0) break;
            data.remove_prefix(static_cast<size_t>(count));
        }
        errno = ENOSPC;
        return false;
    }
    while (!data.empty()) {
        ssize_t count = ::write(descriptor, data.data(), data.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

bool syncDirectory(const std::string& directory) {
    FileDescriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.valid() && ::fsync(handle.get()) == 0;
}

bool isTemporaryCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Temporary files of writers that died before renaming them. Only called
// under the writers' lock, when no live writer has one.
void removeLeftoverTemporaries(const std::string& directory, const std::string& prefix) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view suffix = name.substr(prefix.size());
        bool generated = true;
        for (char c : suffix) generated = generated && isTemporaryCharacter(c);
        if (!generated) continue;
        struct stat status;
        if (::fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
            ::unlinkat(dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Holds the writers' exclusive lock for its lifetime.
class WriterLock {
  public:
    explicit WriterLock(const std::string& lockPath) {
        if (stepFails(WriteStep::Lock)) {
            error_ = errno;
            return;
        }
        FileDescriptor file(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid()) {
            error_ = errno;
            return;
        }
        while (::flock(file.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                return;
            }
        }
        file_ = std::move(file);
    }
    // The lock goes with the descriptor.
    bool held() const { return file_.valid(); }
    // Why it is not held.
    int error() const { return error_; }

  private:
    FileDescriptor file_;
    int error_ = 0;
};

WriteResult notDone(std::string problem) {
    return WriteResult{false, std::move(problem)};
}

// The reason of the system call that failed just now.
WriteResult notDoneBy(const std::string& what) {
    return notDone(what + ": " + std::strerror(errno));
}

}  // namespace

std::optional<std::string> settingsFilePath(const char* fileName) {
    if (fileName == nullptr) return std::nullopt;
    std::string_view name = fileName;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
    const std::string& directory = Session::options().settingsDirectory;
    if (directory.empty()) return std::nullopt;
    return directory + "/" + std::string(name);
}

SettingsText readSettingsFile(const std::string& path) {
    SettingsText result;
    // Non-blocking, so that a FIFO in place of the file does not hang the reader.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        const int error = errno;
        struct stat link;
        if (error == ENOENT && ::lstat(path.c_str(), &link) != 0) return result;  // nothing there at all
        result.outcome = ReadOutcome::Unreadable;
        result.problem = error == ENOENT  ? "a symbolic link that leads nowhere"
                         : error == ELOOP ? "a loop of symbolic links"
                                          : std::strerror(error);
        return result;
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0) {
        result.outcome = ReadOutcome::Unreadable;
        result.problem = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.outcome = ReadOutcome::Unreadable;
        result.problem = S_ISDIR(status.st_mode)    ? "a directory, not a file"
                         : S_ISFIFO(status.st_mode) ? "a FIFO, not a file"
                                                    : "not a regular file";
        return result;
    }
    std::optional<std::string> contents = readOpenFile(file, status);
    if (!contents) {
        result.outcome = ReadOutcome::Unreadable;
        result.problem = status.st_size > static_cast<off_t>(maximumFileSize) || errno == EFBIG
                             ? "larger than the limit of " + std::to_string(maximumFileSize >> 20) + " MiB"
                             : std::strerror(errno);
        return result;
    }
    result.outcome = ReadOutcome::Read;
    result.text = std::move(*contents);
    return result;
}

WriteResult rewriteSettingsFile(const std::string& path, const Rewrite& rewrite) {
    if (std::optional<std::string> problem = createDirectories(directoryOf(path))) return notDone(*problem);
    std::optional<std::string> target = followLinks(path);
    if (!target) return notDone("a loop of symbolic links, or a link that cannot be read");
    const std::string directory = directoryOf(*target);
    const std::string baseName = baseNameOf(*target);
    if (baseName.empty()) return notDone("no file name");

    // The lock and the new file are made in the folder: said plainly, that
    // is the usual reason why nothing can be saved.
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        return errno == EACCES ? notDone("the folder " + directory + " may not be written")
                               : notDoneBy("cannot write to the folder " + directory);
    }
    const std::string lockPath = directory + "/." + baseName + ".lock";
    WriterLock lock(lockPath);
    if (!lock.held()) return notDone("cannot lock " + lockPath + ": " + std::strerror(lock.error()));
    removeLeftoverTemporaries(directory, "." + baseName + ".");

    // Re-read under the lock: what another writer saved just now must stay.
    // Both texts may hold the stored password.
    std::string current;
    std::string replacement;
    WipedOnExit wipeCurrent(current);
    WipedOnExit wipeReplacement(replacement);
    mode_t mode = 0600;
    bool existed = false;
    {
        FileDescriptor file(::open(target->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.valid()) {
            struct stat status;
            std::optional<std::string> contents = readOpenFile(file, status);
            if (!contents) return notDone("cannot read the file as it is now");
            current = std::move(*contents);
            mode = status.st_mode & 07777;
            existed = true;
        } else if (errno != ENOENT) {
            // Unreadable, or a link put in place since: replacing it could lose what it holds.
            return notDoneBy("cannot read the file as it is now");
        }
    }

    if (!rewrite(current, replacement)) return notDone("the new text was refused");
    if (replacement.size() > maximumFileSize) {
        return notDone("the file would grow past the limit of " + std::to_string(maximumFileSize >> 20) + " MiB");
    }
    if (replacement == current && (existed || replacement.empty())) return WriteResult{true, {}};
    // Renaming over it would work in a folder the user may write, but a
    // read-only file says that it is not to change.
    if (existed && ::access(target->c_str(), W_OK) != 0) {
        return notDone(errno == EACCES ? std::string("the file is read-only") : std::strerror(errno));
    }

    if (stepFails(WriteStep::CreateTemporary)) return notDoneBy("cannot make a temporary file in " + directory);
    TemporaryFile temporary(directory + "/." + baseName + ".XXXXXX");
    if (!temporary.valid()) return notDoneBy("cannot make a temporary file in " + directory);
    if (::fchmod(temporary.descriptor().get(), mode) != 0) return notDoneBy("cannot set the new file's permissions");
    if (!writeAll(temporary.descriptor().get(), replacement)) return notDoneBy("cannot write the new file");
    if (stepFails(WriteStep::Sync) || ::fsync(temporary.descriptor().get()) != 0) {
        return notDoneBy("cannot write the new file");
    }
    if (stepFails(WriteStep::Close) || !temporary.descriptor().close()) return notDoneBy("cannot write the new file");
    if (stepFails(WriteStep::Rename) || ::rename(temporary.path().c_str(), target->c_str()) != 0) {
        return notDoneBy("cannot put the new file in place");
    }
    temporary.renamed();
    // The new file is in place and is what readers see from now on; a failed
    // directory sync only leaves its durability to the file system's own
    // timing, so the write still counts as done.
    if (!stepFails(WriteStep::SyncDirectory)) syncDirectory(directory);
    return WriteResult{true, {}};
}

void setWriteFailureHook(WriteFailureHook hook) {
    failureHook() = std::move(hook);
}

}  // namespace platform::profile
