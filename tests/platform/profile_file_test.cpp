// Settings files on disk: where they are written, with which permissions, and
// that no failure, crash or second writer loses what they hold.
#include <signal.h>
#include <sys/types.h>

#include <random>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "tests/platform/profile_fixture.h"

using platform::profile::WriteStep;
using profile_testing::ProfileTest;
using profile_testing::readString;

namespace {

// Follows symbolic links, so for a link this is the target's mode. The mask drops the file type
// and keeps the permission, set-id and sticky bits.
mode_t permissions(const std::string& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// What a finished write leaves in the directory: the lock file stays, a temporary file does not.
const std::set<std::string> fileAndLock = {"control.ini", ".control.ini.lock"};

class ProfileFile : public ProfileTest {
  protected:
    // The hook outlives a single test, and one of them captures a local vector by reference.
    // Clearing it here also covers a test that an ASSERT ended early.
    void TearDown() override {
        platform::profile::setWriteFailureHook(nullptr);
        ProfileTest::TearDown();
    }
};

TEST_F(ProfileFile, NewFileIsPrivateExistingKeepsItsMode) {
    // With a mask of 0 the system takes no bits away, so 0600 has to be what the writer itself
    // asks for.
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        std::filesystem::remove(path());
        mode_t previous = umask(mask);
        EXPECT_TRUE(WritePrivateProfileString("S", "K", "v", "control.ini"));
        // Put back at once, since the umask belongs to the whole process and would affect files
        // made later.
        umask(previous);
        EXPECT_EQ(permissions(path()), 0600u);
    }
    // A write replaces the file with a new one by renaming, so the old mode has to be carried over
    // to it. The line ends are kept too: these stay "\n", while a new file gets "\r\n".
    for (mode_t mode : {mode_t(0644), mode_t(0640), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        put("[S]\nK=1\n");
        ASSERT_EQ(chmod(path().c_str(), mode), 0);
        EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", "control.ini"));
        EXPECT_EQ(permissions(path()), mode);
        EXPECT_EQ(contents(), "[S]\nK=2\n");
    }
}

TEST_F(ProfileFile, CreatesTheSettingsDirectory) {
    std::filesystem::remove_all(root_.file("config"));
    EXPECT_EQ(readString("S", "K"), "<default>");
    EXPECT_FALSE(std::filesystem::exists(root_.file("config"))) << "reading creates nothing";
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "v", "control.ini"));
    // Both levels were removed above, and the write creates both as private directories.
    EXPECT_EQ(permissions(root_.file("config")), 0700u);
    EXPECT_EQ(permissions(directory_), 0700u);
    EXPECT_EQ(contents(), "[S]\r\nK=v\r\n");
}

TEST_F(ProfileFile, FollowsSymbolicLinksToTheirTarget) {
    std::string elsewhere = root_.file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    profile_testing::putBytes(elsewhere + "/real.ini", "[S]\nK=1\n");
    ASSERT_EQ(chmod((elsewhere + "/real.ini").c_str(), 0640), 0);
    // A relative link to a relative link.
    ASSERT_EQ(symlink("../../elsewhere/real.ini", path("middle.ini").c_str()), 0);
    // Each relative link is resolved from the directory that holds it: control.ini leads to
    // middle.ini beside it, and that one two levels up into elsewhere.
    ASSERT_EQ(symlink("middle.ini", path().c_str()), 0);

    EXPECT_EQ(readString("S", "K"), "1");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", "control.ini"));
    // A rename onto the link's own name would put a regular file in its place and leave real.ini
    // at its old value, so both links are checked as well as the target.
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(std::filesystem::read_symlink(path()), "middle.ini");
    EXPECT_TRUE(std::filesystem::is_symlink(path("middle.ini")));
    EXPECT_EQ(profile_testing::fileBytes(elsewhere + "/real.ini"), "[S]\nK=2\n");
    EXPECT_EQ(permissions(elsewhere + "/real.ini"), 0640u);
    EXPECT_EQ(readString("S", "K"), "2");
    // The temporary file was made next to the target, and is gone.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) names.insert(entry.path().filename());
    // The lock, too, lies beside the target and takes its name from it, not from the link.
    EXPECT_EQ(names, (std::set<std::string>{"real.ini", ".real.ini.lock"}));
}

TEST_F(ProfileFile, DanglingLinkAndLinkLoop) {
    ASSERT_EQ(symlink("target.ini", path().c_str()), 0);
    EXPECT_EQ(readString("S", "K"), "<default>");
    // The link's target is created, as writing through the link would.
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "v", "control.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(contents("target.ini"), "[S]\r\nK=v\r\n");

    // The two links point at each other, so no target can be found: reading falls back to the
    // default, and writing fails without replacing a link.
    ASSERT_EQ(symlink("loop-b.ini", path("loop-a.ini").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.ini", path("loop-b.ini").c_str()), 0);
    EXPECT_EQ(readString("S", "K", "loop-a.ini"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", "loop-a.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(path("loop-a.ini")));
}

TEST_F(ProfileFile, NoRegularFileWhereTheFileShouldBe) {
    ASSERT_TRUE(std::filesystem::create_directory(path("directory.ini")));
    // A plain open of a FIFO for reading waits for a writer, so code that did not guard against it
    // would hang here.
    ASSERT_EQ(mkfifo(path("fifo.ini").c_str(), 0600), 0);
    // Larger than any settings file may be: refused before a byte is read.
    {
        int file = open(path("huge.ini").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(file, 0);
        // Extending the file leaves a hole, so one byte over the limit costs hardly any disk
        // space.
        ASSERT_EQ(ftruncate(file, static_cast<off_t>(platform::profile::maximumFileSize) + 1), 0);
        // A valid entry at the start: a reader that ignored the size would return 1 instead of the
        // default.
        ASSERT_EQ(pwrite(file, "[S]\nK=1\n", 8, 0), 8);
        close(file);
    }
    for (const char* name : {"directory.ini", "fifo.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readString("S", "K", name), "<default>");
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 3, name), 3u);
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", name));
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("directory.ini")));
    EXPECT_TRUE(std::filesystem::is_fifo(path("fifo.ini")));
    EXPECT_EQ(std::filesystem::file_size(path("huge.ini")), platform::profile::maximumFileSize + 1);
    // A refused write still leaves its lock file behind.
    EXPECT_EQ(entries(), (std::set<std::string>{"directory.ini", "fifo.ini", "huge.ini", ".directory.ini.lock",
                                                ".fifo.ini.lock", ".huge.ini.lock"}));
}

TEST_F(ProfileFile, LargeFileBelowTheLimitIsReadAndKept) {
    std::string big = "[Big]\n";
    // Adds lines of about 110 bytes up to 8 MiB. The section asked for comes after them all, so
    // the whole file has to be read to find it.
    for (int i = 0; big.size() < (8u << 20); ++i) big += "key" + std::to_string(i) + "=" + std::string(100, 'v') + "\n";
    put(big + "[S]\nK=1\n");
    EXPECT_EQ(readString("S", "K"), "1");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", "control.ini"));
    EXPECT_EQ(contents(), big + "[S]\nK=2\n");
}

TEST_F(ProfileFile, ReadOnlyDirectoryRefusesTheWrite) {
    put("[S]\nK=1\n");
    // Without write permission on the directory neither a lock nor a temporary file can be made,
    // so even the lock is absent from the entries below.
    ASSERT_EQ(chmod(directory_.c_str(), 0500), 0);
    // Root is not bound by permission bits, so the refusal can be seen only from an unprivileged
    // process.
    profile_testing::runUnprivileged(root_.path(), [] {
        bool refused = !WritePrivateProfileString("S", "K", "2", "control.ini") &&
                       !WritePrivateProfileString("S", "K", "2", "other.ini");
        return refused && readString("S", "K") == "1";
    });
    EXPECT_EQ(contents(), "[S]\nK=1\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"control.ini"}));
}

TEST_F(ProfileFile, UnreadableFileIsNeitherReadNorReplaced) {
    put("[S]\nK=1\n");
    // Write permission without read permission. The directory still allows a rename, so a writer
    // that took the unreadable file for an empty one would replace it and lose K.
    ASSERT_EQ(chmod(path().c_str(), 0200), 0);
    profile_testing::runUnprivileged(root_.path(), [] {
        return readString("S", "K") == "<default>" && !WritePrivateProfileString("S", "J", "2", "control.ini");
    });
    EXPECT_EQ(contents(), "[S]\nK=1\n");
    EXPECT_EQ(permissions(path()), 0200u);
}

TEST_F(ProfileFile, FailedStepLeavesTheOldFileAndNoTemporary) {
    std::vector<WriteStep> seen;
    // The hook is asked at each step, and returning true makes that step fail. This one lets them
    // all pass and records their order.
    platform::profile::setWriteFailureHook([&](WriteStep step) {
        seen.push_back(step);
        return false;
    });
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "0", "control.ini"));
    // The text is on disk before it replaces the old file, and the rename is
    // on disk before the write counts as done.
    EXPECT_EQ(seen,
              (std::vector<WriteStep>{WriteStep::Lock, WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Sync,
                                      WriteStep::Close, WriteStep::Rename, WriteStep::SyncDirectory}));

    const std::string old = "; keep me\n[S]\nK=1\n" + std::string(10000, ';') + "\n";
    // SyncDirectory is left out because it comes after the rename and has a different outcome,
    // checked at the end.
    for (WriteStep failing : {WriteStep::Lock, WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Sync,
                              WriteStep::Close, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        platform::profile::setWriteFailureHook([failing](WriteStep step) { return step == failing; });
        // Each step fails once with an old file to preserve and once with none, where no
        // control.ini may appear.
        for (bool fileExists : {true, false}) {
            std::filesystem::remove(path());
            if (fileExists) put(old);
            EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", "control.ini"));
            EXPECT_EQ(contents(), fileExists ? std::optional<std::string>(old) : std::nullopt);
            // The lock file is expected even when Lock itself fails, because the successful write
            // above created it and nothing here removes it.
            std::set<std::string> expected = {".control.ini.lock"};
            if (fileExists) expected.insert("control.ini");
            EXPECT_EQ(entries(), expected);
        }
    }

    // Once renamed, the new file is what everyone sees; a failed sync of the
    // directory cannot take that back.
    platform::profile::setWriteFailureHook([](WriteStep step) { return step == WriteStep::SyncDirectory; });
    put(old);
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", "control.ini"));
    EXPECT_EQ(contents(), "; keep me\n[S]\nK=2\n" + std::string(10000, ';') + "\n");
    EXPECT_EQ(entries(), fileAndLock);
}

TEST_F(ProfileFile, KilledWriterLeavesAWholeFile) {
    // Large enough that a write takes a while, so the kills land inside writes.
    std::string head = "[Big]\r\n";
    // About 50 bytes a line, so roughly a megabyte in all. The counter comes last, so a file cut
    // short would show in the tail.
    for (int i = 0; i < 20000; ++i) head += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    head += "[S]\r\nCounter=";
    put(head + "0\r\n");

    // A fixed seed gives the same series of delays, each below 40 ms, in every run.
    std::mt19937 random(99);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes until it is killed and so does not return into the test framework.
            for (long k = 1;; ++k) WritePrivateProfileString("S", "Counter", std::to_string(k).c_str(), "control.ini");
        }
        usleep(static_cast<useconds_t>(random() % 40000));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waits until the child is really gone, so that nothing writes while the file is examined.
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::optional<std::string> now = contents();
        ASSERT_TRUE(now.has_value());
        // The counter may hold any value, since a kill can come before the first write of a round
        // and each child counts from 1 again. Everything before it must be unchanged.
        ASSERT_EQ(now->substr(0, head.size()), head);
        std::string tail = now->substr(head.size());
        ASSERT_GE(tail.size(), 3u);
        EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
        // The tail is digits and then the line end: in "17\r\n", of size 4, the first character
        // that is no digit is at 2.
        EXPECT_EQ(tail.find_first_not_of("0123456789"), tail.size() - 2) << tail;
    }
    // The next writer clears away what killed writers left behind.
    EXPECT_TRUE(WritePrivateProfileString("S", "Counter", "done", "control.ini"));
    EXPECT_EQ(contents(), head + "done\r\n");
    EXPECT_EQ(entries(), fileAndLock);
}

TEST_F(ProfileFile, ConcurrentWritersLoseNothing) {
    put("[S]\n");
    // Each writer puts 75 keys into the shared section S and 75 into its own, 300 keys in all.
    constexpr int writes = 150;
    std::vector<pid_t> children;
    for (char writer : {'A', 'B'}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool all = true;
            for (int i = 0; i < writes; ++i) {
                std::string key = writer + std::to_string(i);
                // Every other key into a section of its own, so that both
                // writers also add sections.
                std::string section = i % 2 == 0 ? "S" : std::string("Only") + writer;
                // The call stands before `&& all`, so the remaining writes still run after one has
                // failed.
                all = WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(i * 7).c_str(),
                                                "control.ini") &&
                      all;
            }
            // Leaves without unwinding into the framework, whose clean-up in the child would act
            // on the directory the parent and the other writer still use.
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Both children must have ended by themselves with 0, which means that each of their
        // writes reported success.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (char writer : {'A', 'B'}) {
        for (int i = 0; i < writes; ++i) {
            std::string key = writer + std::to_string(i);
            std::string section = i % 2 == 0 ? "S" : std::string("Only") + writer;
            // A write reads the file, changes it and replaces it. Without the lock around all
            // three, one writer could replace the file with a text lacking the other's latest key.
            // A3, for example, must be in OnlyA with the value 21.
            EXPECT_EQ(readString(section.c_str(), key.c_str()), std::to_string(i * 7)) << key;
        }
    }
    EXPECT_EQ(entries(), fileAndLock);
}

}  // namespace
