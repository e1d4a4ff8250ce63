// The call trace: one line per platform call, "Name(arguments) -> result".
// Off unless an option or a test turns it on.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;

    static bool enabled() { return sink_ != nullptr; }
    // Sends every line to sink; an empty sink turns the trace off.
    static void setSink(Sink sink);
    // Writes lines to a stream that the caller keeps open.
    static void setStream(std::FILE* stream);
    static void write(const std::string& line);

  private:
    static Sink* sink_;
};

// Opens `path` for a trace, emptied; a new file is readable by its owner
// alone, and an existing one is made so, since a trace tells what a user did.
// Null when it cannot be opened.
std::FILE* openTraceFile(const std::string& path);

}  // namespace platform
