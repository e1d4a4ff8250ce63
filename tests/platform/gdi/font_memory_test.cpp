// The font an earlier run found answers only while everything it depends on
// is as it was; anything else, a damaged or foreign file included, is no
// memory and never an error.
#include "platform/gdi/font_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/support/run_command.h"

namespace platform {
namespace {

using testing_support::TemporaryDirectory;

const std::string liberationRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A face file and a configuration file of the test's own, remembered.
struct Remembered {
    // Has to stay the first member: the paths below are initialised from it, and members are
    // initialised in the order they are declared.
    TemporaryDirectory dir;
    FontRequest request;
    std::string memory = dir.file("cache/sinkwell/dialog-font");
    std::string face = dir.file("face.ttf");
    std::string configuration = dir.file("fonts.conf");
    // The constructor names this path as a dependency but never creates it, so what gets
    // remembered is its absence. Creating it later has to count as a change.
    std::string notYetThere = dir.file("user-fonts");

    // The files must exist before rememberFace runs, because a face whose file is missing is not
    // kept and each test starts from a memory that answers.
    Remembered() {
        std::filesystem::copy_file(liberationRegular, face);
        dir.write("fonts.conf", "<fontconfig/>\n");
        rememberFace(memory, request, FontFace{face, "Other Sans", 0, 80}, {configuration, notYetThere});
    }
    // Asks with the request as it is now, not as it was when remembered, so a test can change the
    // request's resolution or weight and see the memory refuse.
    std::optional<RememberedFace> recall() const { return recallFace(memory, request); }
};

// Gives the permission bits without the file type. A path that cannot be examined gives 0, which
// matches none of the expected modes, so a missing file fails the check instead of passing it.
mode_t modeOf(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(FontMemory, AnswersWithTheFaceAndItsOpenFileWhileNothingChanged) {
    Remembered remembered;
    const std::optional<RememberedFace> recalled = remembered.recall();
    ASSERT_TRUE(recalled.has_value()) << remembered.dir.read("cache/sinkwell/dialog-font");
    EXPECT_EQ(recalled->face.file, remembered.face);
    EXPECT_EQ(recalled->face.family, "Other Sans");
    EXPECT_EQ(recalled->face.index, 0);
    EXPECT_EQ(recalled->face.weight, 80);
    // The size comes from the installed font and not from the copy, which shows that the bytes
    // handed out are those of the complete face file.
    EXPECT_EQ(recalled->bytes().size(), std::filesystem::file_size(liberationRegular));
    // The user's cache is the user's alone.
    EXPECT_EQ(modeOf(remembered.dir.file("cache")), 0700u);
    EXPECT_EQ(modeOf(remembered.dir.file("cache/sinkwell")), 0700u);
    EXPECT_EQ(modeOf(remembered.memory), 0600u);
}

TEST(FontMemory, AnythingItDependsOnChangedMakesItNoMemory) {
    struct Case {
        const char* change;
        std::function<void(Remembered&)> apply;
    };
    const Case cases[] = {
        {"the face's file is gone", [](Remembered& r) { std::filesystem::remove(r.face); }},
        {"the face's file was replaced",
         [](Remembered& r) {
             // The new file has the same bytes and size as the old one and takes its name by a
             // rename. Comparing the path and size alone would not notice the replacement.
             std::filesystem::copy_file(liberationRegular, r.dir.file("new.ttf"));
             std::filesystem::rename(r.dir.file("new.ttf"), r.face);
         }},
        {"the face's file was rewritten in place", [](Remembered& r) { std::filesystem::resize_file(r.face, 1); }},
        {"a configuration file changed",
         [](Remembered& r) { r.dir.write("fonts.conf", "<fontconfig></fontconfig>\n"); }},
        {"a configuration file is gone", [](Remembered& r) { std::filesystem::remove(r.configuration); }},
        {"a place that was missing exists", [](Remembered& r) { std::filesystem::create_directory(r.notYetThere); }},
        {"another resolution is asked for", [](Remembered& r) { r.request.dpi = 120; }},
        {"another weight is asked for", [](Remembered& r) { r.request.weight = FontWeight::Bold; }},
        {"fontconfig reads another configuration",
         [](Remembered& r) { setenv("FONTCONFIG_FILE", r.configuration.c_str(), 1); }},
        {"another language is preferred", [](Remembered&) { setenv("LC_ALL", "de_DE.UTF-8", 1); }},
    };
    for (const Case& test : cases) {
        Remembered remembered;
        // The memory must answer before the change; otherwise the refusal after it would prove
        // nothing about that change.
        ASSERT_TRUE(remembered.recall().has_value()) << test.change;
        test.apply(remembered);
        EXPECT_FALSE(remembered.recall().has_value()) << test.change;
        // The environment belongs to the whole process. Left set, these variables would be in
        // force when the next case remembers its face, and would reach the tests that run later.
        unsetenv("FONTCONFIG_FILE");
        unsetenv("LC_ALL");
    }
}

TEST(FontMemory, ADamagedOrForeignFileIsNoMemory) {
    Remembered remembered;
    const std::string whole = remembered.dir.read("cache/sinkwell/dialog-font");
    ASSERT_TRUE(remembered.recall().has_value());
    // Cut anywhere, as a full disk or a crash would leave it.
    for (size_t length = 0; length < whole.size(); ++length) {
        remembered.dir.write("cache/sinkwell/dialog-font", whole.substr(0, length));
        ASSERT_FALSE(remembered.recall().has_value()) << "cut after " << length << " bytes";
    }
    // Changes the first occurrence only. If the text sought is not in the memory, find gives npos
    // and replace throws std::out_of_range, so a change of the file's format cannot turn a damaged
    // case into an undamaged one unnoticed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Besides bad values, these cover well-formed lines in excess: a second family, one more
    // watched place, and 1,048,576 line feeds after an otherwise good memory.
    const std::string damaged[] = {
        "",
        "not a memory at all\n",
        replaced("sinkwell font memory 1", "sinkwell font memory 2"),
        replaced("face ", "face x"),
        replaced(" 0 80 ", " zero 80 "),
        replaced(" 0 80 ", " 0 80x "),
        replaced("family ", "family\n"),
        whole + "family Another\n",
        whole + "watch - " + remembered.dir.file("elsewhere") + "\n",
        whole + std::string(1 << 20, '\n'),
    };
    for (const std::string& text : damaged) {
        remembered.dir.write("cache/sinkwell/dialog-font", text);
        // Only the first 200 bytes are shown on failure, since the last text is over a megabyte
        // long.
        EXPECT_FALSE(remembered.recall().has_value()) << text.substr(0, 200);
    }

    // A file others may write could name any file as the font.
    remembered.dir.write("cache/sinkwell/dialog-font", whole);
    // The undamaged text answers again, so the refusal that follows can come only from the changed
    // permissions.
    ASSERT_TRUE(remembered.recall().has_value());
    ::chmod(remembered.memory.c_str(), 0620);
    EXPECT_FALSE(remembered.recall().has_value()) << "a memory the group may write";
    // The memory goes back to mode 0600 under its new name. With 0620 it would be refused for its
    // permissions, and the link would not be what is tested.
    std::filesystem::rename(remembered.memory, remembered.dir.file("real-memory"));
    ::chmod(remembered.dir.file("real-memory").c_str(), 0600);
    std::filesystem::create_symlink(remembered.dir.file("real-memory"), remembered.memory);
    EXPECT_FALSE(remembered.recall().has_value()) << "a link in the memory's place";
}

TEST(FontMemory, AMemoryThatCannotBeWrittenIsOnlyMissing) {
    TemporaryDirectory dir;
    const FontFace face{liberationRegular, "Liberation Sans", 0, 80};
    // The cache's place is taken by a file.
    dir.write("cache", "not a folder");
    rememberFace(dir.file("cache/sinkwell/dialog-font"), FontRequest{}, face, {});
    EXPECT_FALSE(recallFace(dir.file("cache/sinkwell/dialog-font"), FontRequest{}).has_value());
    // A home that is not there is not made for the cache.
    rememberFace(dir.file("no-home/.cache/sinkwell/dialog-font"), FontRequest{}, face, {});
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-home")));
    // A face whose file is not there, or a name over two lines, is not kept.
    rememberFace(dir.file("memory"), FontRequest{}, FontFace{dir.file("gone.ttf"), "Gone", 0, 80}, {});
    rememberFace(dir.file("memory"), FontRequest{}, face, {dir.file("two\nlines")});
    // Both calls above were given this same path, so one look shows that neither left a file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("memory")));
    // Nothing but the memory is left in its folder.
    rememberFace(dir.file("kept/dialog-font"), FontRequest{}, face, {});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("kept")), {}), 1);
}

}  // namespace
}  // namespace platform
