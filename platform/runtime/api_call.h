// The frame of every platform entry point: counts the call for fault
// injection and writes its trace line when it returns.
#pragma once

#include <concepts>
#include <cstdarg>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/call_observers.h"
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
            case Shown::Signed: return formatText("%d", static_cast<int>(result));
            case Shown::Unsigned: return formatText("%u", static_cast<unsigned>(result));
            case Shown::Hex16: return formatText("0x%04X", static_cast<unsigned>(result));
            case Shown::Hex32: break;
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

// An argument that the trace shows as a text made only while the trace is on
// (a message's parameters, say): it has `std::string traced() const`.
template <typename Argument>
concept TracedAsText = requires(const Argument& argument) {
    { argument.traced() } -> std::same_as<std::string>;
};

// The form an argument is formatted in: a text argument's text, made now.
template <typename Argument>
auto formed(const Argument& argument) {
    if constexpr (TracedAsText<Argument>) {
        return argument.traced();
    } else {
        return argument;
    }
}
inline const char* passed(const std::string& text) {
    return text.c_str();
}
template <typename Argument>
Argument passed(Argument argument) {
    return argument;
}

// How the trace shows a call's arguments, printf-style, checked when the
// call is compiled against the arguments' types: %d, %u and %X (with flags
// and a width) take an integer of at most 32 bits, %s a text (or an argument
// traced as one); every conversion has its argument and every argument its
// conversion.
template <typename... Arguments>
class ArgumentFormat {
  public:
    consteval ArgumentFormat(const char* text) : text_(text) { check(text); }
    const char* text() const { return text_; }

  private:
    enum class Kind { Integer, Text };

    template <typename Argument>
    static consteval Kind kindOf() {
        if constexpr (std::is_same_v<Argument, const char*> || std::is_same_v<Argument, char*> ||
                      TracedAsText<Argument>) {
            return Kind::Text;
        } else {
            static_assert(std::is_integral_v<Argument> && sizeof(Argument) <= sizeof(int),
                          "the trace shows integers of at most 32 bits and texts");
            return Kind::Integer;
        }
    }

    static consteval void check(const char* text) {
        // One more than there are arguments, so that the array is never empty.
        const Kind kinds[] = {kindOf<Arguments>()..., Kind::Integer};
        size_t used = 0;
        for (const char* c = text; *c != '\0'; ++c) {
            if (*c != '%') continue;
            ++c;
            if (*c == '%') continue;
            while (*c == '-' || *c == '0' || (*c >= '1' && *c <= '9')) ++c;
            Kind wanted = Kind::Integer;
            if (*c == 's') {
                wanted = Kind::Text;
            } else if (*c != 'd' && *c != 'u' && *c != 'X') {
                throw "the trace's formats are %d, %u, %X and %s";
            }
            if (used == sizeof...(Arguments)) throw "the format has more conversions than the call has arguments";
            if (kinds[used++] != wanted) throw "an argument does not fit its conversion";
        }
        if (used != sizeof...(Arguments)) throw "the call has more arguments than the format has conversions";
    }

    const char* text_;
};

class ApiCall {
  public:
    // The arguments are formatted only while the trace is on; with neither
    // trace nor fault injection a call costs one test of a flag here, and
    // one of a pointer when it returns.
    template <typename... Arguments>
    ApiCall(const char* name, ArgumentFormat<std::type_identity_t<Arguments>...> argumentFormat,
            Arguments... arguments) {
        if (callObservers != 0) [[unlikely]]
            begin(name, argumentFormat.text(), passed(formed(arguments))...);
    }
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;
    ~ApiCall() {
        if (observed_ != nullptr && observed_->tracing && !observed_->written) [[unlikely]]
            finish(nullptr);
    }

    // An entry point whose trace line is its arguments and its result, and
    // that fault injection leaves alone: `body()` gives the result. With
    // nothing watching the calls the body runs as if it were the entry point
    // itself, with no frame of the call's around it (the saver's drawing and
    // message calls are several a tick); else inside an ApiCall, as any other.
    template <typename Body, typename... Arguments>
    [[gnu::always_inline]] static auto run(const char* name,
                                           ArgumentFormat<std::type_identity_t<Arguments>...> argumentFormat,
                                           ResultFormat<std::invoke_result_t<Body&>> resultFormat, Body body,
                                           Arguments... arguments) {
        if (callObservers != 0) [[unlikely]]
            return runWatched(name, argumentFormat, resultFormat, body, arguments...);
        return body();
    }

    // True when fault injection makes this call fail.
    bool failureInjected() const { return observed_ != nullptr && observed_->failed; }

    // Writes the trace line with the result and passes the result through.
    template <typename Result>
    Result returns(ResultFormat<std::type_identity_t<Result>> resultFormat, Result result) {
        if (tracing()) [[unlikely]]
            finish(resultFormat.format(result).c_str());
        return result;
    }

    // The same, for a result that the trace shows as a word ("NULL", "hook").
    template <typename Result>
    Result returnsShown(Result result, const char* shown) {
        if (tracing()) [[unlikely]]
            finish(shown);
        return result;
    }

    // Replaces the arguments of the trace line, for arguments known only later
    // (an out parameter) or that must not be shown.
    template <typename... Arguments>
    void setArguments(ArgumentFormat<std::type_identity_t<Arguments>...> argumentFormat, Arguments... arguments) {
        if (tracing()) [[unlikely]]
            replaceArguments(argumentFormat.text(), passed(formed(arguments))...);
    }

  private:
    template <typename Body, typename... Arguments>
    [[gnu::noinline, gnu::cold]] static auto runWatched(
        const char* name, ArgumentFormat<std::type_identity_t<Arguments>...> argumentFormat,
        ResultFormat<std::invoke_result_t<Body&>> resultFormat, Body& body, Arguments... arguments) {
        ApiCall call(name, argumentFormat, arguments...);
        return call.returns(resultFormat, body());
    }

    // What a call that is watched keeps for its trace line.
    struct Observed {
        const char* name = nullptr;
        bool failed = false;
        bool tracing = false;
        bool written = false;
        std::string arguments;
    };

    bool tracing() const { return observed_ != nullptr && observed_->tracing; }
    // Counts the call for fault injection and, with the trace on, formats
    // its arguments. The format was checked where the call was compiled.
    void begin(const char* name, const char* argumentFormat, ...);
    void replaceArguments(const char* argumentFormat, ...);
    // Writes the trace line; without a result when `result` is null.
    void finish(const char* result);

    std::unique_ptr<Observed> observed_;
};

// How a text argument appears in the trace: quoted, or NULL, or #id for an
// integer resource name.
std::string traceText(const char* text);

}  // namespace platform
