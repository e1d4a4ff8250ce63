// The executable's options: one table, the start-up's own options and each
// backend's, that --help prints and the README and the manual show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_entry.h"

namespace platform {

// The start-up's own options, then every backend's, in the table's order.
const std::vector<OptionInfo>& optionTable();
// The text of --help.
std::string usageText();
// The OPTIONS section of the manual page (roff), made from the same table.
std::string manualOptionsText();

struct CommandLine {
    GivenOptions options;  // in order given
    std::string words;     // the rest, joined with single blanks
};

// Splits argv into options and words; an empty result with `error` set for
// an option that is not in the table or lacks its value. The words of
// --hack are all that follows it. As GNU programs do, a
// required value comes as --name=value or as the next argument (--name value);
// an optional value only as --name=value.
std::optional<CommandLine> splitCommandLine(int argc, char** argv, std::string& error);

}  // namespace platform
