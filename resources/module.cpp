// The module definition: name, description, exports by ordinal, resources.
// A Windows application for platform 3.10 with one code and one data segment,
// a 5000-byte stack and a 4000-byte local heap; those figures mean nothing
// to this platform and are kept here as the module's description of itself.
#include "animation/column_slide.h"
#include "config/configure_dialog.h"
#include "password/change_password.h"
#include "password/password_dialogs.h"
#include "resources/resources.h"

static const EXPORTENTRY moduleExports[] = {
    {1, "SCREENSAVERPROC", (FARPROC)SCREENSAVERPROC},
    {2, "SCREENSAVERCONFIGUREDIALOG", (FARPROC)SCREENSAVERCONFIGUREDIALOG},
    {3, "DLGCHANGEPASSWORD", (FARPROC)DLGCHANGEPASSWORD},
    {4, "DLGGETPASSWORD", (FARPROC)DLGGETPASSWORD},
    {5, "DLGINVALIDPASSWORD", (FARPROC)DLGINVALIDPASSWORD},
};

static const MODULEDEFINITION moduleDefinition = {
    "SINKWELL",
    "SCRNSAVE :Velm-Sinkwell",
    moduleExports,
    sizeof(moduleExports) / sizeof(moduleExports[0]),
    moduleStrings,
    moduleStringCount,
    moduleIcons,
    moduleIconCount,
    moduleDialogs,
    moduleDialogCount,
};

const MODULEDEFINITION& ModuleDefinition(void)
{
    return moduleDefinition;
}
