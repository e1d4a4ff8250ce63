#include "platform/user/dialog_fonts.h"

#include <cstdio>

#include "platform/look/look_canvas.h"
#include "platform/runtime/session.h"

namespace platform {

namespace {
// What the base units are when no font can be had, so that layout still works.
constexpr Size classicBaseUnits{6, 13};
}  // namespace

DialogFonts& DialogFonts::instance() {
    static DialogFonts fonts;
    return fonts;
}

void DialogFonts::open() {
    if (opened_) return;
    opened_ = true;
    FontRequest request;
    request.dpi = Session::backend().dotsPerInch();
    normal_ = Font::open(request, error_);
    if (normal_ != nullptr && !normal_->standIn().empty()) {
        std::fprintf(stderr,
                     "sinkwell: neither Liberation Sans nor DejaVu Sans can be had for the dialogs; they use %s "
                     "(%s) instead. The Debian package %s has the intended font.\n",
                     normal_->standIn().c_str(), normal_->fileName().c_str(), fontPackage);
    }
}

const Font* DialogFonts::normal() {
    open();
    return normal_.get();
}

const Font* DialogFonts::bold() {
    open();
    if (!boldOpened_ && normal_ != nullptr) {
        boldOpened_ = true;
        FontRequest request;
        request.dpi = Session::backend().dotsPerInch();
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
