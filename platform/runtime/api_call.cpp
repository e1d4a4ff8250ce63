/*
 * Formats and writes the trace lines of watched platform calls. A call's begin stores its name,
 * its injected failure and, while tracing, its arguments; replaceArguments may change those before
 * finish joins them with the result. The inline parts of ApiCall decide whether these functions
 * run at all.
 */
#include "platform/runtime/api_call.h"

#include <cstdio>

#include "platform/api/types.h"

namespace platform {

namespace {

std::string formatList(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

std::string formatList(const char* format, va_list arguments) {
    va_list copy;
    // The first vsnprintf, which just measures, uses up the list it is given, so it works on a
    // copy and the second pass reads the original.
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero.
    // A failed or empty measurement leaves the text empty.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

}  // namespace

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatList(format, arguments);
    va_end(arguments);
    return text;
}

// The formats that reach these two were checked against the call's argument
// types where the call was compiled (ArgumentFormat in the header), so they
// need not be literals here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void ApiCall::begin(const char* name, const char* argumentFormat, ...) {
    observed_ = std::make_unique<Observed>();
    observed_->name = name;
    // Asked before the tracing test, so that calls are counted for fault injection with the trace
    // off too.
    observed_->failed = FaultInjector::shouldFail(name);
    observed_->tracing = Trace::enabled();
    if (!observed_->tracing) return;
    va_list arguments;
    va_start(arguments, argumentFormat);
    observed_->arguments = formatList(argumentFormat, arguments);
    va_end(arguments);
}

// Needs the record made by begin; setArguments calls this only while tracing.
void ApiCall::replaceArguments(const char* argumentFormat, ...) {
    va_list arguments;
    va_start(arguments, argumentFormat);
    observed_->arguments = formatList(argumentFormat, arguments);
    va_end(arguments);
}

#pragma GCC diagnostic pop

void ApiCall::finish(const char* result) {
    // Tells the destructor that the line is out, so it does not write a second one.
    observed_->written = true;
    std::string line = std::string(observed_->name) + "(" + observed_->arguments + ")";
    if (result != nullptr) line += std::string(" -> ") + result;
    Trace::write(line);
}

std::string traceText(const char* text) {
    if (text == nullptr) return "NULL";
    // Tested before the text is read, since such a pointer holds a small integer and not an
    // address.
    if (IS_INTRESOURCE(text)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(text));
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        // As a signed char, a byte from 0x80 up would be negative and be escaped as a control
        // character; unsigned, it passes unchanged, while a tab becomes \x09.
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte == '\n') {
            quoted += "\\n";
        } else if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += *c;
        } else if (byte < 0x20) {
            quoted += formatText("\\x%02X", byte);
        } else {
            quoted += *c;
        }
    }
    return quoted + "\"";
}

}  // namespace platform
