#include "platform/kernel/text_functions.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/api/kernel.h"
#include "platform/kernel/case_mapping.h"
#include "platform/runtime/api_call.h"

namespace platform {

int compareIgnoringCase(const char* first, const char* second) {
    const auto* a = reinterpret_cast<const unsigned char*>(first);
    const auto* b = reinterpret_cast<const unsigned char*>(second);
    for (;; ++a, ++b) {
        int difference = upperCase1252(*a) - upperCase1252(*b);
        if (difference != 0 || *a == '\0') return difference;
    }
}

int copyText(char* buffer, int capacity, const char* text) {
    if (buffer == nullptr || capacity <= 0) return 0;
    int count = 0;
    while (count < capacity - 1 && text != nullptr && text[count] != '\0') {
        buffer[count] = text[count];
        ++count;
    }
    buffer[count] = '\0';
    return count;
}

}  // namespace platform

using platform::ApiCall;
using platform::traceText;

INT lstrlen(LPCSTR text) {
    // Texts that pass through here may be passwords, so the trace never shows them.
    ApiCall call("lstrlen", "%s", "<text>");
    size_t length = 0;
    while (text != nullptr && text[length] != '\0') ++length;
    // The classic length is a 16-bit count; longer texts report the largest
    // one. A password's length tells too much, so the trace shows none.
    return call.returnsShown(static_cast<INT>(length > 0x7FFF ? 0x7FFF : length), "<hidden>");
}

INT lstrcmpi(LPCSTR first, LPCSTR second) {
    ApiCall call("lstrcmpi", "%s", "<text>, <text>");
    int difference = platform::compareIgnoringCase(first != nullptr ? first : "", second != nullptr ? second : "");
    return call.returns("%d", static_cast<INT>(difference < 0 ? -1 : (difference > 0 ? 1 : 0)));
}

LPSTR AnsiUpper(LPSTR text) {
    ApiCall call("AnsiUpper", "%s", "<text>");
    for (char* c = text; c != nullptr && *c != '\0'; ++c) {
        *c = static_cast<char>(platform::upperCase1252(static_cast<uint8_t>(*c)));
    }
    return text;
}

INT wsprintf(LPSTR buffer, LPCSTR format, ...) {
    // The classic formatter writes at most 1024 characters with the zero; the
    // conversions it knows have the same meaning as in C, on 16-bit integers
    // for %i, %d, %u, %x and %X.
    constexpr size_t capacity = 1024;
    std::string out;
    va_list arguments;
    va_start(arguments, format);
    for (const char* f = format; f != nullptr && *f != '\0'; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        char conversion = *++f;
        char piece[16];
        switch (conversion) {
            case 'i':
            case 'd':
                std::snprintf(piece, sizeof piece, "%d", static_cast<INT>(va_arg(arguments, int)));
                out += piece;
                break;
            case 'u':
                std::snprintf(piece, sizeof piece, "%u", static_cast<UINT>(va_arg(arguments, int)));
                out += piece;
                break;
            case 'x':
            case 'X':
                std::snprintf(piece, sizeof piece, conversion == 'x' ? "%x" : "%X",
                              static_cast<UINT>(va_arg(arguments, int)));
                out += piece;
                break;
            case 'c': out += static_cast<char>(va_arg(arguments, int)); break;
            case 's': {
                const char* text = va_arg(arguments, const char*);
                out += text != nullptr ? text : "(null)";
                break;
            }
            case '%': out += '%'; break;
            case '\0':
                --f;  // a lone % at the end is dropped
                break;
            default:
                out += '%';
                out += conversion;
                break;
        }
    }
    va_end(arguments);
    if (out.size() > capacity - 1) out.resize(capacity - 1);
    int written = platform::copyText(buffer, static_cast<int>(capacity), out.c_str());
    ApiCall call("wsprintf", "%s", traceText(format).c_str());
    return call.returns("%d", static_cast<INT>(written));
}
