// A protected saver run through the executable: a wrong password, the box,
// a second wake-up and the right password.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/backend/png_file.h"
#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"

using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

int blackPixelsInTopRow(const platform::Image& image) {
    int black = 0;
    for (int x = 0; x < image.size.width; ++x) black += image.at(x, 0) == 0 ? 1 : 0;
    return black;
}

}  // namespace

TEST(ProtectedRun, AWrongPasswordThenTheRightOneEndsTheSaverWithZero) {
    TemporaryDirectory dir;
    dir.write("control.ini", testing_support::protectedSettings("Open Sesame"));
    dir.write("run.script",
              "wait 1000\nkey Space\nwait 500\ntype not it\n"
              "snapshot " +
                  dir.file("asked.png") +
                  "\n"
                  "key Return\nwait 3000\n"
                  "snapshot " +
                  dir.file("refused.png") +
                  "\n"
                  "key Return\nwait 500\n"
                  "move 10 10\nwait 100\nmove 40 40\nwait 500\n"
                  "type OPEN SESAME\nkey Return\n");
    auto run = runCommand({SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path(),
                           "--script=" + dir.file("run.script"), "--trace=" + dir.file("trace.txt"), "/s"});
    ASSERT_EQ(run.status, 0) << run.err;

    std::string error;
    auto asked = platform::readPng(dir.file("asked.png"), error);
    auto refused = platform::readPng(dir.file("refused.png"), error);
    ASSERT_TRUE(asked && refused) << error;
    EXPECT_LT(blackPixelsInTopRow(*asked), blackPixelsInTopRow(*refused)) << "the saver sank on behind the dialogs";
    // The middle of the screen shows a dialog's white face, then the box's.
    EXPECT_EQ(asked->at(320, 300), 0xFFFFFFu);
    EXPECT_NE(asked->pixels, refused->pixels);
    // Behind the box the dialog keeps its face: its client area left of the
    // box (the dialog is 265x185 at (188, 148), its client area starts at
    // (193, 172); the box's frame starts 7 columns into it) shows the same
    // icon and text as before.
    const platform::Rect besideTheBox{193, 172, 200, 328};
    int differing = 0;
    for (int y = besideTheBox.top; y < besideTheBox.bottom; ++y) {
        for (int x = besideTheBox.left; x < besideTheBox.right; ++x) differing += asked->at(x, y) != refused->at(x, y);
    }
    EXPECT_EQ(differing, 0) << "the dialog behind the box lost its controls";

    std::ifstream traceFile(dir.file("trace.txt"));
    std::stringstream trace;
    trace << traceFile.rdbuf();
    const std::string secrets[] = {"not it", "NOT IT", "Open Sesame", "OPEN SESAME", testing_support::storedFormOf("Open Sesame")};
    for (const std::string& secret : secrets) {
        EXPECT_EQ(trace.str().find(secret), std::string::npos) << secret;
    }
}

// Wrong passwords are told on stderr once the right one has been typed: how
// many, and the time of day of the first and of the last, which the headless
// backend keeps on its virtual clock (here eight seconds apart).
TEST(ProtectedRun, TellsTheWrongPasswordsTypedBeforeTheRightOne) {
    struct Case {
        const char* wrongTries;
        std::string told;  // a pattern for the line on stderr; empty: no line about passwords
    };
    const std::string wrongTry = "key Space\nwait 500\ntype not it\nkey Return\nwait 500\nkey Return\nwait 7000\n";
    const Case cases[] = {
        {"", ""},
        {"two", "sinkwell: 2 wrong passwords while locked, from ([0-9]{2}):([0-9]{2}):([0-9]{2}) to "
                "([0-9]{2}):([0-9]{2}):([0-9]{2})\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrongTries);
        TemporaryDirectory dir;
        dir.write("control.ini", testing_support::protectedSettings("Open Sesame"));
        const std::string tries = c.told.empty() ? "" : wrongTry + wrongTry;
        dir.write("run.script", "wait 1000\n" + tries + "key Space\nwait 500\ntype open sesame\nkey Return\n");
        auto run = runCommand({"/usr/bin/env", "TZ=UTC", SINKWELL_BINARY, "--backend=headless",
                               "--settings-dir=" + dir.path(), "--script=" + dir.file("run.script"), "/s"});
        ASSERT_EQ(run.status, 0) << run.err;
        if (c.told.empty()) {
            EXPECT_EQ(run.err.find("password"), std::string::npos) << run.err;
            continue;
        }
        std::smatch told;
        ASSERT_TRUE(std::regex_search(run.err, told, std::regex(c.told))) << run.err;
        auto seconds = [&](int first) {
            return std::stoi(told[first]) * 3600 + std::stoi(told[first + 1]) * 60 + std::stoi(told[first + 2]);
        };
        // Each wrong try takes 8 s of the script, from its Return to the next one's.
        EXPECT_EQ((seconds(4) - seconds(1) + 86400) % 86400, 8) << run.err;
    }
}
