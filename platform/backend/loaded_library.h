// A shared library that the executable is not linked with, loaded when one of
// its functions is first called: the fonts' and the PNG files' libraries,
// which a saver run needs late or never, and which would otherwise be loaded
// at every start of the executable (platform/gdi/font_libraries.cpp,
// platform/backend/png_library.cpp).
//
// Each function is defined under the library's own name and with the
// signature of its header, which the compiler holds the definition to, and
// calls the library's function, found the first time. A library that cannot
// be loaded is said once on stderr; its functions then fail as the library's
// own do, and the callers report that as they report any such failure.
#pragma once

#include <dlfcn.h>

#include <cstdio>

namespace platform {

class LoadedLibrary {
  public:
    // `name` is the library's soname, which the build reads from the library.
    explicit LoadedLibrary(const char* name) : name_(name), handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) std::fprintf(stderr, "sinkwell: cannot load %s (%s)\n", name_, ::dlerror());
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The function `symbol`, of the type `Function` its header gives it; null
    // when the library or the function is missing.
    template <typename Function>
    Function find(const char* symbol) const {
        if (handle_ == nullptr) return nullptr;
        void* found = ::dlsym(handle_, symbol);
        if (found == nullptr) std::fprintf(stderr, "sinkwell: %s has no %s\n", name_, symbol);
        return reinterpret_cast<Function>(found);
    }

  private:
    const char* name_;
    // Kept for the process: what the library made lives until it ends.
    void* handle_;
};

}  // namespace platform

// Defines the library function `name` with its header's `parameters`: it
// calls the function of `library()` (a LoadedLibrary) with `arguments`, or
// gives `failed` when that cannot be found.
#define SINKWELL_LOADED_FUNCTION(library, result, name, parameters, arguments, failed) \
    extern "C" result name parameters {                                                \
        static const auto real = library().find<decltype(&name)>(#name);               \
        if (real == nullptr) return failed;                                            \
        return real arguments;                                                         \
    }
