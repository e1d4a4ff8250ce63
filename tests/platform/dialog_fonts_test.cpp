// A saver that passed its font check has its dialog font when it first
// needs it, even when fontconfig finds none by then and the file is gone.
#include "platform/user/dialog_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/headless_session.h"
#include "tests/support/run_command.h"

namespace {

using platform::DialogFonts;
using testing_support::TemporaryDirectory;

TEST(DialogFonts, TheRememberedFontServesWhenFontconfigFindsNoneLater) {
    TemporaryDirectory dir;
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               dir.file("remembered.ttf"));
    // Fontconfig knows no font at all, though the memory was written in the
    // same environment: as if the fonts went after the check.
    dir.write("fontless.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.file("no-fonts") +
                                   "</dir><cachedir>" + dir.file("font-cache") + "</cachedir></fontconfig>\n");
    setenv("FONTCONFIG_FILE", dir.file("fontless.conf").c_str(), 1);
    platform::rememberFace(dir.file("cache/dialog-font"), platform::FontRequest{},
                           platform::FontFace{dir.file("remembered.ttf"), "Liberation Sans", 0, 80}, {});
    platform::SessionOptions session;
    session.cacheDirectory = dir.file("cache");
    testing_support::startHeadless({}, session);

    DialogFonts& fonts = DialogFonts::instance();
    ASSERT_TRUE(fonts.available());
    std::filesystem::remove(dir.file("remembered.ttf"));
    const platform::Font* font = fonts.normal();
    ASSERT_NE(font, nullptr) << fonts.error();
    EXPECT_EQ(font->fileName(), dir.file("remembered.ttf"));
    EXPECT_EQ(font->height(), 13);
    EXPECT_EQ(font->averageCharWidth(), 6);
    EXPECT_EQ(fonts.bold(), font) << "without a bold face the captions use the normal one";
}

}  // namespace
