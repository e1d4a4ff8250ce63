#include "platform/runtime/trace.h"

namespace platform {

Trace::Sink* Trace::sink_ = nullptr;

void Trace::setSink(Sink sink) {
    static Sink current;
    current = std::move(sink);
    sink_ = current ? &current : nullptr;
}

void Trace::setStream(std::FILE* stream) {
    setSink([stream](const std::string& line) {
        std::fputs(line.c_str(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
    });
}

void Trace::write(const std::string& line) {
    if (sink_ != nullptr) (*sink_)(line);
}

}  // namespace platform
