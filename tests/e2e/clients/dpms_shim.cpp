// Stands in for libXext's DPMS calls inside the saver's process (loaded
// with LD_PRELOAD), answering as a server with the DPMS extension would:
// no server that the tests can run has one. SINKWELL_TEST_DPMS says which
// server it plays: "absent" (no extension), "disabled" (as after
// `xset -dpms`) or "enabled". Every call it gets is written to stderr, one
// line each, among the saver's trace lines there.
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* mode() {
    const char* given = std::getenv("SINKWELL_TEST_DPMS");
    return given != nullptr ? given : "absent";
}

bool is(const char* wanted) {
    return std::strcmp(mode(), wanted) == 0;
}

void say(const char* text) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, "dpms shim: %s\n", text);
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, static_cast<size_t>(length));
}

CARD16 level = DPMSModeOn;

}  // namespace

extern "C" {

Bool DPMSQueryExtension(Display*, int* eventBase, int* errorBase) {
    say("DPMSQueryExtension");
    *eventBase = 0;
    *errorBase = 0;
    return is("absent") ? False : True;
}

Bool DPMSCapable(Display*) {
    say(is("absent") ? "DPMSCapable asked without the extension" : "DPMSCapable");
    return True;
}

Status DPMSInfo(Display*, CARD16* powerLevel, BOOL* state) {
    say(is("absent") ? "DPMSInfo asked without the extension" : "DPMSInfo");
    *powerLevel = level;
    *state = is("enabled") ? True : False;
    return 1;
}

Status DPMSForceLevel(Display*, CARD16 wanted) {
    char text[64];
    std::snprintf(text, sizeof text, "DPMSForceLevel(%u)%s", static_cast<unsigned>(wanted),
                  is("absent") ? " asked without the extension" : "");
    say(text);
    level = wanted;
    return 1;
}
}
