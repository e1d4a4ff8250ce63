// Running a program as an ordinary user: root may read any file and any
// process's memory, so what the saver keeps from other processes and what it
// can see of them is only tried for real without root.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace testing_support {

// The user a test run by root starts programs as.
inline constexpr uid_t nobody = 65534;

// The user the command from asOrdinaryUser runs as.
uid_t ordinaryUser();

// When the test is root: everything in the folder `tree`, and the folder
// itself, becomes nobody's.
void giveToOrdinaryUser(const std::string& tree);

// `argv` run as an ordinary user: as it is when the test is not root, else
// through setpriv as nobody, who then owns everything in `scratch` (so make
// what the program needs there first).
std::vector<std::string> asOrdinaryUser(std::vector<std::string> argv, const TemporaryDirectory& scratch);

}  // namespace testing_support
