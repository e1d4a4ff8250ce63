// The task start-up: reads the platform's options, starts the backend, calls
// the program's entry once and gives the exit status.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/runtime/session.h"

namespace platform {

// The executable's whole run, from its arguments to its exit status.
int runTask(int argc, char** argv);

// Starts the program's session on `backend`: the first step of runProgram,
// and all a test needs that calls the platform or the program itself.
void startProgramSession(std::unique_ptr<Backend> backend, SessionOptions session);

// The part of the run after the options: starts the session on `backend`,
// refuses a saver that could not ask for its password (status 2, with a
// message), runs the program's entry with the command line `words`, shows
// the last frame and gives the exit status. The test scenarios run the
// program through this too.
int runProgram(std::unique_ptr<Backend> backend, SessionOptions session, const std::string& words);

}  // namespace platform
