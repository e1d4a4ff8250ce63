// Owners of an open file descriptor and of a temporary file, so that no
// path of a read or a write leaves a descriptor open or a stray file behind.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace platform {

// Owns one open file descriptor.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    bool valid() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    // Closes now and says whether the close went well: on some file systems
    // a write error is reported only here.
    bool close() {
        int descriptor = std::exchange(descriptor_, -1);
        return descriptor < 0 || ::close(descriptor) == 0;
    }

  private:
    void reset() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    int descriptor_ = -1;
};

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string pathTemplate) : path_(std::move(pathTemplate)) {
        descriptor_ = FileDescriptor(mkostemp(path_.data(), O_CLOEXEC));
        if (!descriptor_.valid()) path_.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        descriptor_.close();
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    bool valid() const { return descriptor_.valid(); }
    FileDescriptor& descriptor() { return descriptor_; }
    const std::string& path() const { return path_; }
    // The file now has another name; nothing is left to remove.
    void renamed() { path_.clear(); }

  private:
    std::string path_;
    FileDescriptor descriptor_;
};

}  // namespace platform
