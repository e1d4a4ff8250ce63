#include "config/configure_dialog.h"

#include "saver/saver_window.h"

// The configure dialog does not exist yet, so configure mode starts nothing
// and reports that no dialog could be started.
INT RunConfigureDialog(HINSTANCE instance, INT ownerFlag)
{
    (void)instance;
    (void)ownerFlag;
    saverWindow = 0;
    return 0;
}
