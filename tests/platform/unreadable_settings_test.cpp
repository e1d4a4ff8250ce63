// Settings that cannot be read never lower a saver's protection: at its start
// the saver refuses a settings file it cannot read, and during its run a
// file that goes bad keeps the protection it had, with the password read
// before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "password/scrambler.h"
#include "platform/kernel/profile_file.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "tests/support/scenario.h"

using testing_support::asOrdinaryUser;
using testing_support::runCommand;
using testing_support::runScenario;
using testing_support::Scenario;
using testing_support::TemporaryDirectory;

namespace {

constexpr int stillRunning = 124;

std::string scrambled(const std::string& typed) {
    std::string text = typed;
    ScramblePassword(text.data());
    return text;
}

std::string withFlag(const std::string& flag) {
    return "[ScreenSaver]\r\nPassword=" + scrambled("letmein") + "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=" + flag +
           "\r\n";
}

const std::string protectedFile = withFlag("1");

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void makeHuge(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, static_cast<off_t>(platform::profile::maximumFileSize) + 1), 0);
    ASSERT_EQ(pwrite(file, protectedFile.data(), protectedFile.size(), 0), static_cast<ssize_t>(protectedFile.size()));
    close(file);
}

void replaceByDirectory(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
}

struct StartCase {
    const char* name;
    std::function<void(const TemporaryDirectory&)> make;  // makes settings/control.ini
    const char* refusal;                                  // nullptr: the saver starts and must ask
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableSettingsAtStart : public testing::TestWithParam<StartCase> {};

// Each damaged file either stops the saver before it shows anything, with a
// message that names the file and the reason, or gives a saver that asks for
// the password at the first key. None lets the first key end the saver.
TEST_P(UnreadableSettingsAtStart, RefusesOrAsks) {
    TemporaryDirectory dir;
    const std::string settings = dir.file("settings");
    ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
    GetParam().make(dir);
    dir.write("wake.script", "wait 300\nkey Space\nwait 300\nkey Return\nwait 300\n");
    // Root reads a file of mode 000 all the same: the saver then runs as
    // an ordinary user, who owns the directory.
    const std::vector<std::string> command = asOrdinaryUser({SINKWELL_BINARY, "--backend=headless",
                                                             "--settings-dir=" + settings,
                                                             "--script=" + dir.file("wake.script"),
                                                             "--time-limit=3000", "/s"},
                                                            dir);
    const auto run = runCommand(command, 30);
    if (GetParam().refusal != nullptr) {
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("cannot read the settings file " + settings + "/control.ini: "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(GetParam().refusal), std::string::npos) << run.err;
    } else {
        // An empty password was refused and the saver still runs.
        EXPECT_EQ(run.status, stillRunning) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettingsAtStart,
    testing::Values(
        StartCase{"NoPermission",
                  [](const TemporaryDirectory& dir) {
                      dir.write("settings/control.ini", protectedFile);
                      chmod(dir.file("settings/control.ini").c_str(), 0);
                  },
                  "Permission denied"},
        StartCase{"Directory",
                  [](const TemporaryDirectory& dir) { mkdir(dir.file("settings/control.ini").c_str(), 0700); },
                  "a directory, not a file"},
        StartCase{"Fifo", [](const TemporaryDirectory& dir) { mkfifo(dir.file("settings/control.ini").c_str(), 0600); },
                  "a FIFO, not a file"},
        StartCase{"LinkLoop",
                  [](const TemporaryDirectory& dir) {
                      symlink("other.ini", dir.file("settings/control.ini").c_str());
                      symlink("control.ini", dir.file("settings/other.ini").c_str());
                  },
                  "a loop of symbolic links"},
        StartCase{"DanglingLink",
                  [](const TemporaryDirectory& dir) { symlink("gone.ini", dir.file("settings/control.ini").c_str()); },
                  "a symbolic link that leads nowhere"},
        StartCase{"OverTheSizeLimit", [](const TemporaryDirectory& dir) { makeHuge(dir.file("settings/control.ini")); },
                  "larger than the limit of 64 MiB"},
        StartCase{"RandomBinary",
                  [](const TemporaryDirectory& dir) {
                      std::mt19937 random(7);
                      std::string bytes = protectedFile;
                      for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(random());
                      bytes[bytes.size() / 2] = '\0';
                      dir.write("settings/control.ini", bytes);
                  },
                  "not a text file (it holds a NUL byte)"},
        StartCase{
            "ByteOrderMark",
            [](const TemporaryDirectory& dir) { dir.write("settings/control.ini", "\xEF\xBB\xBF" + protectedFile); },
            nullptr},
        StartCase{"FlagOf65536",
                  [](const TemporaryDirectory& dir) { dir.write("settings/control.ini", withFlag("65536")); }, nullptr},
        StartCase{"FlagOf4294967296",
                  [](const TemporaryDirectory& dir) { dir.write("settings/control.ini", withFlag("4294967296")); },
                  nullptr}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The dialogs a run showed, with their results: "#2001 -> 0, #2002 -> 1".
std::string dialogsShown(const testing_support::Outcome& outcome) {
    std::string shown;
    for (const std::string& call : outcome.calls("DialogBox")) {
        const size_t id = call.find('#');
        if (!shown.empty()) shown += ", ";
        shown += call.substr(id, 5) + call.substr(call.rfind(" -> "));
    }
    return shown;
}

struct RunCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsDamagedDuringTheRun : public testing::TestWithParam<RunCase> {};

enum class Moment { BeforeTheFirstAsk, AfterAnAsk };

// A protected saver whose settings file gets `change`, then runs `script`:
// at 200 ms, before anything asked for the password, or at 800 ms, once the
// saver has asked once and been cancelled.
testing_support::Outcome runChanged(const std::function<void(const std::string& path)>& change,
                                    const std::string& script, Moment moment = Moment::AfterAnAsk) {
    TemporaryDirectory dir;
    dir.write("control.ini", protectedFile);
    Scenario scenario;
    scenario.session.settingsDirectory = dir.path();
    scenario.headless.timeLimit = 20000;
    const std::string path = dir.file("control.ini");
    if (moment == Moment::AfterAnAsk) {
        scenario.script = "wait 300\nkey Space\nwait 300\nkey Escape\nwait 700\n" + script;
        scenario.steps.push_back({800, [&] { change(path); }});
    } else {
        scenario.script = "wait 400\n" + script;
        scenario.steps.push_back({200, [&] { change(path); }});
    }
    return runScenario(scenario);
}

// After the damage the next wake-up asks, an empty password does not end
// the saver, and the password stored before the damage does.
const char* const askTwice =
    "key Space\nwait 300\nkey Return\nwait 300\nkey Return\n"  // an empty password is wrong
    "wait 300\nkey Space\nwait 300\ntype letmein\nkey Return\n";

// The saver asks once and is cancelled; then the file is damaged.
TEST_P(SettingsDamagedDuringTheRun, KeepsAskingForThePasswordReadBefore) {
    const testing_support::Outcome outcome = runChanged(GetParam().damage, askTwice);
    EXPECT_EQ(outcome.status, 0) << "the password read before ends the saver";
    EXPECT_EQ(dialogsShown(outcome), "#2001 -> 0, #2002 -> 1, #2001 -> 0, #2001 -> 1");
}

// Protection was on when the saver started, and the file is damaged before
// anyone came back: what the start read holds.
TEST_P(SettingsDamagedDuringTheRun, KeepsThePasswordReadAtTheStart) {
    const testing_support::Outcome outcome = runChanged(GetParam().damage, askTwice, Moment::BeforeTheFirstAsk);
    EXPECT_EQ(outcome.status, 0) << "the password read at the start ends the saver";
    // The invalid-password box ends inside the dialog that showed it.
    EXPECT_EQ(dialogsShown(outcome), "#2002 -> 1, #2001 -> 0, #2001 -> 1");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SettingsDamagedDuringTheRun,
    testing::Values(RunCase{"Removed", [](const std::string& path) { std::filesystem::remove(path); }},
                    RunCase{"Truncated", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
                    RunCase{"ReplacedByADirectory", replaceByDirectory}, RunCase{"GrownPastTheLimit", makeHuge},
                    RunCase{"FlagSetTo0", [](const std::string& path) { writeFile(path, withFlag("0")); }},
                    RunCase{"FlagRemoved",
                            [](const std::string& path) {
                                writeFile(path, "[ScreenSaver]\r\nPassword=" + scrambled("letmein") + "\r\n");
                            }},
                    RunCase{"PasswordRemoved",
                            [](const std::string& path) {
                                writeFile(path, "[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n");
                            }}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A password changed while the saver runs counts from the next check.
TEST(SettingsChangedDuringTheRun, ANewPasswordCountsAtTheNextCheck) {
    const testing_support::Outcome outcome = runChanged(
        [](const std::string& path) {
            writeFile(path, "[ScreenSaver]\r\nPassword=" + scrambled("changed") +
                                "\r\n[ScreenSaver.Sinkwell]\r\nPWProtected=1\r\n");
        },
        "key Space\nwait 300\ntype letmein\nkey Return\nwait 300\nkey Return\n"
        "wait 300\nkey Space\nwait 300\ntype changed\nkey Return\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(dialogsShown(outcome), "#2001 -> 0, #2002 -> 1, #2001 -> 0, #2001 -> 1")
        << "the old password no longer counts";
}

// The start latches every section whose flag is on, before the program has
// named its own: another saver's protection must not become this one's.
TEST(SettingsReadAtTheStart, AnotherSaversFlagDoesNotProtectThisOne) {
    TemporaryDirectory dir;
    dir.write("control.ini",
              "[ScreenSaver]\r\nPassword=" + scrambled("letmein") + "\r\n[ScreenSaver.Other]\r\nPWProtected=1\r\n");
    Scenario scenario;
    scenario.session.settingsDirectory = dir.path();
    scenario.headless.timeLimit = 20000;
    scenario.script = "wait 400\nkey Space\n";
    scenario.steps.push_back({200, [&] { std::filesystem::remove(dir.file("control.ini")); }});
    const testing_support::Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(dialogsShown(outcome), "");
}

}  // namespace
