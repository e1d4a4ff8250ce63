/*
 * Recognises the saver's command line, names the settings it guards and checks that it can lock
 * before it covers the screen. checkSaverCanLock takes the settings file's name from the session's
 * options, so these must be filled in and the session started before it is called.
 */
#include "platform/startup/saver_policy.h"

#include <string>

#include "frame/saver_main.h"
#include "frame/texts.h"
#include "platform/backend/run_end.h"
#include "platform/kernel/module_strings.h"
#include "platform/kernel/settings_check.h"
#include "platform/kernel/text_functions.h"
#include "platform/user/dialog_fonts.h"

namespace platform {

namespace {

std::string programString(UINT id) {
    const char* text = moduleString(ModuleDefinition(), id);
    return text != nullptr ? text : "";
}

std::optional<std::string> fontProblem() {
    if (DialogFonts::instance().available()) return std::nullopt;
    return "no font for the password dialog (" + DialogFonts::instance().error() +
           "); the saver does not start. Install the Debian package " + fontPackage + ".";
}

}  // namespace

bool isSaverCommandLine(std::string_view words) {
    // The view need not end in a null character, which c_str() supplies for the comparison.
    const std::string line(words);
    for (const char* saverSwitch : saverSwitches) {
        // The program compares with lstrcmpi, the same folding of case.
        if (equalIgnoringCase(line.c_str(), saverSwitch)) return true;
    }
    return false;
}

GuardedSettings guardedSettings() {
    return GuardedSettings{programString(IDS_SETTINGS_FILE), programString(IDS_KEY_PASSWORD_PROTECTED),
                           programString(IDS_SHARED_SECTION), programString(IDS_KEY_PASSWORD)};
}

std::optional<std::string> checkSaverCanLock() {
    // The settings come first; a problem there returns before the backend or the fonts are asked.
    if (std::optional<std::string> problem =
            profile::settingsFileProblem(Session::options().guardedSettings.fileName)) {
        return problem;
    }
    const bool deferred = Session::backend().checkBeforeCovering([] {
        // Nobody receives a result from this deferred check, so it ends the run itself.
        if (std::optional<std::string> problem = fontProblem()) endRunEarly(EarlyEnd::CannotCover, *problem);
    });
    return deferred ? std::nullopt : fontProblem();
}

}  // namespace platform
