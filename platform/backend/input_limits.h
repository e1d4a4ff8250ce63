// How large the files the program is given may be: the pictures and scripts
// of the headless backend, and the picture the start-up is given to sink. A
// virtual screen or a picture is held as 32-bit pixels, several times over
// (the screen, the saver's surface, the background), so a side of 8192
// pixels (256 MiB a copy) is the most that fits in a machine's memory; a
// script is a few hundred lines a person wrote.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

inline constexpr int maximumScreenSide = 8192;
inline constexpr size_t maximumScriptBytes = 1u << 20;

// The whole of a regular file of at most `limit` bytes; none, with `error`
// saying why, for one that is missing, unreadable, larger, or no regular
// file (a FIFO, /dev/zero), which is never waited on or read without end.
std::optional<std::string> readBoundedFile(const std::string& path, size_t limit, std::string& error);

// Opens a regular file for reading without waiting on a FIFO; -1 with
// `error` saying why.
int openRegularFile(const std::string& path, std::string& error);

}  // namespace platform
