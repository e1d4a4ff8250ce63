// The running task: the backend it was started on and the program's module.
// One per process, set up by the task start-up before the program runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/module.h"
#include "platform/backend/backend.h"
#include "platform/runtime/handle.h"

namespace platform {

// Handles of the program's own module and instance.
inline constexpr ModuleHandle programModule{0x0A10};
inline constexpr ModuleHandle programInstance{0x0A11};
// The pen extension's module handle, when one is present.
inline constexpr ModuleHandle penModule{0x0A20};

// Whether a module or instance handle names the program, whose resources
// are found through either.
inline constexpr bool namesTheProgram(ModuleHandle module) {
    return module == programInstance || module == programModule;
}

// The settings a saver run guards, by the names the program's own string
// table gives them: the file, the key of the protection flag (in the saver's
// own section), and the section and key of the stored password.
struct GuardedSettings {
    std::string fileName;
    std::string protectionKey;
    std::string passwordSection;
    std::string passwordKey;
};

struct SessionOptions {
    bool penExtension = false;
    // Where the settings file and the help file are found and written.
    std::string settingsDirectory;
    // Where the program's installed files ("control.hlp") are looked for
    // after the settings directory, in this order.
    std::vector<std::string> dataDirectories;
    // Where the platform keeps what the last run found out (the dialog font
    // it resolved); none: nothing is kept.
    std::string cacheDirectory;
    // The run is the saver's (its command line is a saver switch): settings
    // that cannot be read then never lower its password protection.
    bool saverMode = false;
    GuardedSettings guardedSettings;
};

class Session {
  public:
    // Starts the task on `backend` with the program's module.
    static void start(std::unique_ptr<Backend> backend, const SessionOptions& options, const MODULEDEFINITION& module);
    static bool running() { return current_ != nullptr; }
    static Backend& backend() {
        if (current_ == nullptr) [[unlikely]]
            misused();
        return *current_;
    }
    static const MODULEDEFINITION& module();
    static const SessionOptions& options();

  private:
    [[noreturn]] static void misused();
    // The started backend, asked for on every platform call.
    static inline Backend* current_ = nullptr;
};

}  // namespace platform
