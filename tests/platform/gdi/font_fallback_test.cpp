// Never a lock without a way to type the password: without the intended
// fonts the dialogs use any sans font there is and say so once; without any
// font the saver does not start, whatever an earlier run remembered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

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
    return runCommand({"/usr/bin/env", "FONTCONFIG_FILE=" + configuration, "XDG_CACHE_HOME=" + dir.file("cache"),
                       SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path(),
                       "--script=" + dir.file("run.script"), "--time-limit=5000", "/s"});
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A serif font, which fontconfig may well rank first, and a sans; neither
// of the intended families. The configuration's path.
std::string standInFonts(const TemporaryDirectory& dir) {
    std::filesystem::create_directories(dir.file("fonts"));
    for (const char* file : {"LiberationSerif-Regular.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
        std::filesystem::copy_file(liberation + file, dir.file(std::string("fonts/") + file));
    }
    return fontConfiguration(dir, {{"Serif", "Plain Roman"}, {"Sans", "Other Sans"}});
}

TEST(FontFallback, AnySansStandsInAndIsNamedOnceOnEveryRun) {
    TemporaryDirectory dir;
    const std::string configuration = standInFonts(dir);
    // The second run finds what the first remembered.
    for (int run = 1; run <= 2; ++run) {
        const auto result = protectedRun(dir, configuration);
        EXPECT_EQ(result.status, 0) << "run " << run << ": the password could be typed: " << result.err;
        EXPECT_EQ(occurrences(result.err, "they use Other Sans"), 1u) << "run " << run << ": " << result.err;
        EXPECT_NE(result.err.find("fonts-liberation2"), std::string::npos) << "run " << run << ": " << result.err;
    }
}

// The check answers from the memory, without fontconfig; the dialog then
// looks the font up in full and remembers what it finds.
TEST(FontFallback, TheCheckAnswersFromMemoryAndTheDialogLooksAgain) {
    TemporaryDirectory dir;
    const std::string configuration = standInFonts(dir);
    ASSERT_EQ(protectedRun(dir, configuration).status, 0);
    std::string memory = dir.read("cache/sinkwell/dialog-font");
    const size_t family = memory.find("\nfamily Other Sans\n");
    ASSERT_NE(family, std::string::npos) << memory;
    memory.replace(family, std::string("\nfamily Other Sans\n").size(), "\nfamily Remembered Sans\n");
    dir.write("cache/sinkwell/dialog-font", memory);

    const auto run = protectedRun(dir, configuration);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, "they use"), 1u) << run.err;
    EXPECT_EQ(occurrences(run.err, "they use Remembered Sans"), 1u) << run.err;
    EXPECT_NE(dir.read("cache/sinkwell/dialog-font").find("\nfamily Other Sans\n"), std::string::npos);
}

// Whatever has changed since the font was remembered, a machine without a
// usable font is refused as if nothing had been remembered.
TEST(FontFallback, AStaleMemoryNeverPassesTheCheck) {
    struct Case {
        const char* change;
        // Makes the machine fontless; the configuration to run with.
        std::function<std::string(const TemporaryDirectory&, const std::string&)> apply;
    };
    const Case cases[] = {
        {"the font is removed",
         [](const TemporaryDirectory& dir, const std::string& configuration) {
             std::filesystem::remove(dir.file("fonts/LiberationSans-Regular.ttf"));
             return configuration;
         }},
        {"the font's file no longer holds a font",
         [](const TemporaryDirectory& dir, const std::string& configuration) {
             dir.write("fonts/LiberationSans-Regular.ttf", "no font in here");
             return configuration;
         }},
        {"the configuration no longer names the fonts' folder",
         [](const TemporaryDirectory& dir, const std::string& configuration) {
             dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("elsewhere") +
                                         "</dir><cachedir>" + dir.file("cache") + "</cachedir></fontconfig>\n");
             return configuration;
         }},
        {"fontconfig is given another configuration",
         [](const TemporaryDirectory& dir, const std::string&) {
             dir.write("fontless.conf",
                       "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("elsewhere") + "</dir></fontconfig>\n");
             return dir.file("fontless.conf");
         }},
    };
    for (const Case& test : cases) {
        TemporaryDirectory dir;
        std::filesystem::create_directories(dir.file("fonts"));
        std::filesystem::copy_file(liberation + "LiberationSans-Regular.ttf",
                                   dir.file("fonts/LiberationSans-Regular.ttf"));
        const std::string configuration = fontConfiguration(dir, {});
        ASSERT_EQ(protectedRun(dir, configuration).status, 0) << test.change;
        ASSERT_TRUE(std::filesystem::exists(dir.file("cache/sinkwell/dialog-font"))) << test.change;
        const auto run = protectedRun(dir, test.apply(dir, configuration));
        EXPECT_EQ(run.status, 2) << test.change << ": " << run.err;
        EXPECT_NE(run.err.find("no font for the password dialog"), std::string::npos) << test.change << ": " << run.err;
    }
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
