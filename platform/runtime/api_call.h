// The frame of every platform entry point: counts the call for fault
// injection and writes its trace line when it returns.
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

#include "platform/runtime/faults.h"
#include "platform/runtime/trace.h"

namespace platform {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How the trace shows a call's integer result, checked when the call is
// compiled: the format must be one of the four below and fit the result's
// type, else the consteval constructor fails and with it the build. The
// result cannot go through printf's own check, which needs a variadic call.
template <typename Result>
class ResultFormat {
  public:
    consteval ResultFormat(const char* text) : shown_(parse(text)) {}

    std::string format(Result result) const {
        switch (shown_) {
            case Shown::Signed:
                return formatText("%d", static_cast<int>(result));
            case Shown::Unsigned:
                return formatText("%u", static_cast<unsigned>(result));
            case Shown::Hex16:
                return formatText("0x%04X", static_cast<unsigned>(result));
            case Shown::Hex32:
                break;
        }
        return formatText("0x%08X", static_cast<unsigned>(result));
    }

  private:
    enum class Shown { Signed, Unsigned, Hex16, Hex32 };

    static consteval bool same(const char* a, const char* b) {
        while (*a != '\0' && *a == *b) ++a, ++b;
        return *a == *b;
    }
    static consteval Shown parse(const char* text) {
        static_assert(std::is_integral_v<Result> && sizeof(Result) <= sizeof(int), "the trace shows integer results");
        // A number shown in decimal with the wrong signedness would be wrong
        // for half of its values (an unsigned type narrower than int fits
        // either); hex shows the bits of either.
        constexpr bool isUnsigned = std::is_unsigned_v<Result>;
        if (same(text, "%d") && (!isUnsigned || sizeof(Result) < sizeof(int))) return Shown::Signed;
        if (same(text, "%u") && isUnsigned) return Shown::Unsigned;
        if (same(text, "0x%04X") && sizeof(Result) <= 2) return Shown::Hex16;
        if (same(text, "0x%08X")) return Shown::Hex32;
        throw "the trace's result format does not fit the result's type";
    }

    Shown shown_;
};

class ApiCall {
  public:
    // The arguments are formatted, printf-style, only while the trace is on;
    // the compiler checks them against the format at every call.
    ApiCall(const char* name, const char* argumentFormat, ...) __attribute__((format(printf, 3, 4)));
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;
    ~ApiCall();

    // True when fault injection makes this call fail.
    bool failureInjected() const { return failed_; }

    // Writes the trace line with the result and passes the result through.
    template <typename Result>
    Result returns(ResultFormat<std::type_identity_t<Result>> resultFormat, Result result) {
        if (Trace::enabled()) finish(resultFormat.format(result));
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
    void setArguments(const char* argumentFormat, ...) __attribute__((format(printf, 2, 3)));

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
