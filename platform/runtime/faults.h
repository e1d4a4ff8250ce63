// Test-only fault injection: makes the nth call (or every call) of a named
// platform function fail, so that each failure path of the program can be run.
#pragma once

#include <map>
#include <string>

namespace platform {

class FaultInjector {
  public:
    // The functions that have a failure result to inject.
    static bool canFail(const std::string& call);
    // Fails the nth call of `call` (counting from 1), or every call when nth is 0.
    static void failCall(const std::string& call, unsigned nth);
    // Counts a call of `call`; true when this call is to fail.
    static bool shouldFail(const char* call);

  private:
    struct Plan {
        unsigned nth = 0;
        unsigned calls = 0;
    };
    static std::map<std::string, Plan>& plans();
};

}  // namespace platform
