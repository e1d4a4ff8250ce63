// Help: WinHelp over the help window and the help files.
#include <cstdio>
#include <string>

#include "platform/api/user.h"
#include "platform/kernel/help_files.h"
#include "platform/runtime/api_call.h"
#include "platform/user/help_window.h"

using platform::ApiCall;
using platform::traceText;

namespace {

// The user sees only that help could not start; what was wrong with the
// file goes to stderr, where whoever wrote it can find out.
void complain(const platform::help::LookupResult& found, const char* name, DWORD context) {
    // The three cases that reached a file print its resolved path. NoFile has no path to give, so
    // it prints the name as the caller passed it.
    switch (found.outcome) {
        case platform::help::Lookup::Unreadable:
            std::fprintf(stderr, "sinkwell: cannot read the help file %s: %s\n", found.path.c_str(),
                         found.error.c_str());
            break;
        case platform::help::Lookup::Malformed:
            std::fprintf(stderr, "sinkwell: the help file %s is malformed: %s\n", found.path.c_str(),
                         found.error.c_str());
            break;
        case platform::help::Lookup::NoTopic:
            std::fprintf(stderr, "sinkwell: the help file %s has no topic %u\n", found.path.c_str(),
                         static_cast<unsigned>(context));
            break;
        // The braces give the string its own scope; without them the jump to the next case would
        // cross its initialisation, which C++ rejects.
        case platform::help::Lookup::NoFile: {
            std::string places;
            // Folders are joined with a comma before each one but the first, so A and B print as
            // "A, B". An empty list leaves the string empty and the message says "any folder".
            for (const std::string& directory : found.searched) places += (places.empty() ? "" : ", ") + directory;
            std::fprintf(stderr, "sinkwell: no help file %s in %s\n", name,
                         places.empty() ? "any folder" : places.c_str());
            break;
        }
        case platform::help::Lookup::Found: break;
    }
}

}  // namespace

// Only two commands do anything here; any other command returns FALSE and changes nothing.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data) {
    ApiCall call("WinHelp", "0x%04X, %s, 0x%04X, %u", window, traceText(helpFile).c_str(), command,
                 static_cast<unsigned>(data));
    // Tested before the command is looked at, so an injected failure neither reads a help file nor
    // touches the help window.
    if (call.failureInjected()) return call.returns("%d", static_cast<BOOL>(FALSE));
    switch (command) {
        case HELP_CONTEXT: {
            const platform::help::LookupResult found = platform::help::findHelpTopic(helpFile, data);
            if (found.outcome != platform::help::Lookup::Found) {
                // The name may be null, and a null pointer must not reach a %s in fprintf, hence
                // the substitute text.
                complain(found, helpFile != nullptr ? helpFile : "(none)", data);
                return call.returns("%d", static_cast<BOOL>(FALSE));
            }
            // The topic exists but the window may still not open; that gives FALSE without a line
            // on stderr.
            const bool shown = platform::showHelpTopic(found.topic, platform::WindowHandle{window});
            return call.returns("%d", static_cast<BOOL>(shown ? TRUE : FALSE));
        }
        // Quitting succeeds even when no help window is open; the file name and data are ignored.
        case HELP_QUIT: platform::closeHelpWindow(); return call.returns("%d", static_cast<BOOL>(TRUE));
        default: return call.returns("%d", static_cast<BOOL>(FALSE));
    }
}
