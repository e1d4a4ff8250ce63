// Runs a program to its end with a deadline, capturing what it prints.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
    int status = -1;  // exit status, or 128+signal; -1 when it could not start
    std::string out;
    std::string err;
    bool timedOut = false;
};

// Runs argv[0] with argv; the child is killed after `seconds`.
CommandResult runCommand(const std::vector<std::string>& argv, int seconds = 60);

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& contents) const;
    // The file's bytes; empty when it cannot be read.
    std::string read(const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace testing_support
