// The task start-up: reads the platform's options, starts the backend, calls
// the program's entry once and gives the exit status.
#pragma once

namespace platform {

int runTask(int argc, char** argv);

}  // namespace platform
