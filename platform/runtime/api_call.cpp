#include "platform/runtime/api_call.h"

#include <cstdio>

#include "platform/api/types.h"

namespace platform {

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

ApiCall::~ApiCall() {
    if (Trace::enabled() && !written_) Trace::write(std::string(name_) + "(" + arguments_ + ")");
}

void ApiCall::finish(const std::string& result) {
    written_ = true;
    Trace::write(std::string(name_) + "(" + arguments_ + ") -> " + result);
}

std::string traceText(const char* text) {
    if (text == nullptr) return "NULL";
    if (IS_INTRESOURCE(text)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(text));
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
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
