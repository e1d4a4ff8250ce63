/*
 * Passes the arguments to runTask and returns its result as exit status.
 */
#include "platform/startup/task.h"

int main(int argc, char** argv) {
    return platform::runTask(argc, argv);
}
