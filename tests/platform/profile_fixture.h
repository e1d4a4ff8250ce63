// A settings directory of its own for each profile test, and helpers to put
// and inspect the bytes of the files in it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "platform/api/kernel.h"
#include "tests/support/headless_session.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"

namespace profile_testing {

inline std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void putBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The value GetPrivateProfileString gives, with a buffer large enough for any value.
inline std::string readString(const char* section, const char* key, const char* fileName = "control.ini",
                              const char* defaultValue = "<default>") {
    static char buffer[32767];
    INT copied = GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, fileName);
    EXPECT_EQ(copied, static_cast<INT>(std::string(buffer).size()));
    return buffer;
}

// Runs `body` in a child process that cannot pass permission checks the way
// root does, so that read-only directories and unreadable files mean what
// they say; in the test's own process when it is not root. The body's
// expectations are checked through its exit status.
inline void runUnprivileged(const std::string& ownedTree, const std::function<bool()>& body) {
    if (geteuid() != 0) {
        EXPECT_TRUE(body());
        return;
    }
    using testing_support::nobody;
    testing_support::giveToOrdinaryUser(ownedTree);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Starts the session with an empty settings directory two levels below a
// fresh temporary directory, and removes it all afterwards.
class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root_.path().empty());
        directory_ = root_.file("config/sinkwell");
        std::filesystem::create_directories(directory_);
        platform::SessionOptions session;
        session.settingsDirectory = directory_;
        testing_support::startHeadless({}, session);
    }

    void TearDown() override {
        // A test may have taken permissions away; give them back so that the
        // temporary directory can go with all it holds.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 root_.path(), std::filesystem::directory_options::skip_permission_denied, ignored)) {
            if (entry.symlink_status(ignored).type() == std::filesystem::file_type::directory) {
                chmod(entry.path().c_str(), 0700);
            }
        }
        chmod(directory_.c_str(), 0700);
    }

    std::string path(const std::string& name = "control.ini") const { return directory_ + "/" + name; }
    void put(const std::string& bytes, const std::string& name = "control.ini") { putBytes(path(name), bytes); }
    std::optional<std::string> contents(const std::string& name = "control.ini") const { return fileBytes(path(name)); }
    // The names in the settings directory.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    testing_support::TemporaryDirectory root_;
    std::string directory_;
};

}  // namespace profile_testing
