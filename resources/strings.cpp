// The string table of the module.
#include "resources/resources.h"

// Pairs the ids 1000 to 1009 with the module's texts, which module.cpp places in the module
// definition together with their count.
const STRINGRESOURCE moduleStrings[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1002, "ScreenSaver"},
    {1003, "Password"},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {1005, "Change Password"},
    {1006, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
    {1007, "ScreenSaver.Sinkwell"},
    {1008, "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and "
           "then try again."},
    {1009, "control.hlp"},
};

// External despite const, because resources.h declares it extern first; keep that include.
const UINT moduleStringCount = sizeof(moduleStrings) / sizeof(moduleStrings[0]);
