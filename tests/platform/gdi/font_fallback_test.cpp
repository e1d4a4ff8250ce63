// Never a lock without a way to type the password: without the intended
// fonts the dialogs use any sans font there is and say so once; without any
// font the saver does not start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/stored_password.h"

using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

const std::string liberation = "/usr/share/fonts/truetype/liberation2/";

// A font configuration of its own that knows only the fonts in dir/fonts;
// `renames` gives a family to every font whose file name holds a text.
std::string fontConfiguration(const TemporaryDirectory& dir,
                              const std::vector<std::pair<std::string, std::string>>& renames) {
    std::string conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<dir>" +
                       dir.file("fonts") + "</dir>\n<cachedir>" + dir.file("cache") + "</cachedir>\n";
    for (const auto& [inFileName, family] : renames) {
        conf += "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>" + inFileName +
                "</string></test><edit name=\"family\" mode=\"assign\"><string>" + family +
                "</string></edit></match>\n";
    }
    conf += "</fontconfig>\n";
    dir.write("fonts.conf", conf);
    return dir.file("fonts.conf");
}

testing_support::CommandResult protectedRun(const TemporaryDirectory& dir, const std::string& configuration) {
    dir.write("control.ini", testing_support::protectedSettings("typed"));
    dir.write("run.script", "wait 300\nkey Space\nwait 300\ntype typed\nkey Return\n");
    return runCommand({"/usr/bin/env", "FONTCONFIG_FILE=" + configuration, SINKWELL_BINARY, "--backend=headless",
                       "--settings-dir=" + dir.path(), "--script=" + dir.file("run.script"), "--time-limit=5000",
                       "/s"});
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(FontFallback, AnySansStandsInAndIsNamedOnce) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(dir.file("fonts"));
    // A serif font, which fontconfig may well rank first, and a sans; neither
    // of the intended families.
    for (const char* file : {"LiberationSerif-Regular.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
        std::filesystem::copy_file(liberation + file, dir.file(std::string("fonts/") + file));
    }
    const std::string configuration = fontConfiguration(dir, {{"Serif", "Plain Roman"}, {"Sans", "Other Sans"}});
    const auto run = protectedRun(dir, configuration);
    EXPECT_EQ(run.status, 0) << "the password could be typed: " << run.err;
    EXPECT_EQ(occurrences(run.err, "they use Other Sans"), 1u) << run.err;
    EXPECT_NE(run.err.find("fonts-liberation2"), std::string::npos) << run.err;
}

TEST(FontFallback, WithoutAnyFontTheSaverDoesNotStart) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(dir.file("fonts"));
    // Not a font at all, though named like one.
    dir.write("fonts/Broken.ttf", "no font in here");
    const auto run = protectedRun(dir, fontConfiguration(dir, {}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("no font for the password dialog"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Install the Debian package fonts-liberation2."), std::string::npos) << run.err;
}

TEST(FontFallback, TheIntendedFontIsUsedWithoutAWord) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(dir.file("fonts"));
    std::filesystem::copy_file(liberation + "LiberationSans-Regular.ttf", dir.file("fonts/LiberationSans-Regular.ttf"));
    const auto run = protectedRun(dir, fontConfiguration(dir, {}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

}  // namespace
