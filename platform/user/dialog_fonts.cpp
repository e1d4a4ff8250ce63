#include "platform/user/dialog_fonts.h"

#include <cstdio>

#include "platform/look/look_canvas.h"
#include "platform/runtime/session.h"

namespace platform {

namespace {
// What the base units are when no font can be had, so that layout still works.
constexpr Size classicBaseUnits{6, 13};

FontRequest normalRequest() {
    FontRequest request;
    request.dpi = Session::backend().dotsPerInch();
    return request;
}

// Where the normal font found is remembered for the next run; empty: not at all.
std::string memoryFile() {
    const std::string& directory = Session::options().cacheDirectory;
    return directory.empty() ? std::string() : directory + "/dialog-font";
}

}  // namespace

DialogFonts& DialogFonts::instance() {
    static DialogFonts fonts;
    return fonts;
}

bool DialogFonts::available() {
    if (opened_) return normal_ != nullptr;
    if (remembered_) return true;
    if (const std::string memory = memoryFile(); !memory.empty()) {
        remembered_ = recallFace(memory, normalRequest());
        if (remembered_) {
            sayWhenStandIn(remembered_->face);
            return true;
        }
    }
    return normal() != nullptr;
}

void DialogFonts::open() {
    if (opened_) return;
    opened_ = true;
    const FontRequest request = normalRequest();
    normal_ = Font::open(request, error_);
    if (normal_ != nullptr) {
        if (const std::string memory = memoryFile(); !memory.empty()) {
            rememberFace(memory, request, normal_->face(), fontConfigurationSources());
        }
    } else if (remembered_) {
        // The font this run found still there when it started cannot be had
        // through fontconfig now: the dialogs use it all the same, read from
        // the file held open since, so that a saver that started never
        // lacks the font to ask for its password.
        std::string unread;
        normal_ = Font::openFace(remembered_->face, remembered_->bytes(), request, unread);
    }
    remembered_.reset();
    if (normal_ != nullptr) sayWhenStandIn(normal_->face());
}

void DialogFonts::sayWhenStandIn(const FontFace& face) {
    const std::string standIn = standInOf(face);
    if (standInSaid_ || standIn.empty()) return;
    standInSaid_ = true;
    std::fprintf(stderr,
                 "sinkwell: neither Liberation Sans nor DejaVu Sans can be had for the dialogs; they use %s "
                 "(%s) instead. The Debian package %s has the intended font.\n",
                 standIn.c_str(), face.file.c_str(), fontPackage);
}

const Font* DialogFonts::normal() {
    open();
    return normal_.get();
}

const Font* DialogFonts::bold() {
    open();
    if (!boldOpened_ && normal_ != nullptr) {
        boldOpened_ = true;
        FontRequest request = normalRequest();
        request.weight = FontWeight::Bold;
        std::string boldError;
        bold_ = Font::open(request, boldError);
    }
    return bold_ != nullptr ? bold_.get() : normal_.get();
}

int DialogFonts::lookUnit() {
    return look::lookUnit(Session::backend().dotsPerInch(), baseUnits().height);
}

Size DialogFonts::baseUnits() {
    const Font* font = normal();
    return font != nullptr ? Size{font->averageCharWidth(), font->height()} : classicBaseUnits;
}

}  // namespace platform
