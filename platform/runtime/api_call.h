// The frame of every platform entry point: counts the call for fault
// injection and writes its trace line when it returns.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/runtime/faults.h"
#include "platform/runtime/trace.h"

namespace platform {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

class ApiCall {
  public:
    template <typename... Args>
    ApiCall(const char* name, const char* argumentFormat, Args... arguments)
        : name_(name), failed_(FaultInjector::shouldFail(name)) {
        if (Trace::enabled()) arguments_ = formatText(argumentFormat, arguments...);
    }
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;
    ~ApiCall();

    // True when fault injection makes this call fail.
    bool failureInjected() const { return failed_; }

    // Writes the trace line with the result and passes the result through.
    template <typename Result>
    Result returns(const char* resultFormat, Result result) {
        if (Trace::enabled()) finish(formatText(resultFormat, result));
        return result;
    }

    // The same, for a result that the trace shows as a word ("NULL", "hook").
    template <typename Result>
    Result returnsShown(Result result, const char* shown) {
        if (Trace::enabled()) finish(shown);
        return result;
    }

    // Replaces the arguments of the trace line, for arguments known only later
    // (an out parameter) or that must not be shown.
    template <typename... Args>
    void setArguments(const char* argumentFormat, Args... arguments) {
        if (Trace::enabled()) arguments_ = formatText(argumentFormat, arguments...);
    }

  private:
    void finish(const std::string& result);

    const char* name_;
    bool failed_;
    bool written_ = false;
    std::string arguments_;
};

// How a text argument appears in the trace: quoted, or NULL, or #id for an
// integer resource name.
std::string traceText(const char* text);

}  // namespace platform
