// Finding a help topic: the help file in the settings directory, else among
// the program's installed files, read and parsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/help_document.h"

namespace platform::help {

enum class Lookup {
    Found,
    NoFile,      // in none of the directories, or the name is no plain file name
    Unreadable,  // there, but no regular file, unreadable or too large
    Malformed,
    NoTopic,
};

struct LookupResult {
    Lookup outcome = Lookup::NoFile;
    Topic topic;
    std::string path;                   // the file that was read
    std::string error;                  // what is wrong with an unreadable or malformed file
    std::vector<std::string> searched;  // the directories looked in, in order
};

// The first file called `fileName` (no directory in it) in the session's
// settings directory, then in its data directories, and its topic `context`.
// The first file found counts: a broken copy in the settings directory is
// reported, not passed over for another.
LookupResult findHelpTopic(const char* fileName, uint32_t context);

}  // namespace platform::help
