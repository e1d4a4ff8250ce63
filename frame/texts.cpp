#include "frame/texts.h"

#include "frame/saver_main.h"

char keyPasswordProtected[KEY_PASSWORD_PROTECTED_CAPACITY];
char settingsFileName[SETTINGS_FILE_CAPACITY];
char sharedSection[SHARED_SECTION_CAPACITY];
char keyPassword[KEY_PASSWORD_CAPACITY];
char textPasswordsDiffer[MESSAGE_TEXT_CAPACITY];
char captionChangePassword[CAPTION_CHANGE_PASSWORD_CAPACITY];
char textOldPasswordWrong[MESSAGE_TEXT_CAPACITY];
char saverSection[SAVER_SECTION_CAPACITY];
char textNoHelpMemory[MESSAGE_TEXT_CAPACITY];
char helpFileName[HELP_FILE_CAPACITY];
// The one text that no string loads: the title of the password dialogs.
char dialogCaption[DIALOG_CAPTION_CAPACITY] = "Sinkwell";
// Not in the string table, whose ten strings and their loading order stay as
// the classic saver had them; "%s" is the settings file's name.
const char textSettingsNotSaved[] =
    "The settings could not be saved: the settings file %s could not be written.\n\n"
    "Check that you may write to its folder, and then try again.";

void LoadSaverTexts(void)
{
    // The strings are resources of this executable, so the loads cannot
    // fail in a way worth testing; their results are not looked at.
    LoadString(saverInstance, IDS_KEY_PASSWORD_PROTECTED, keyPasswordProtected, KEY_PASSWORD_PROTECTED_CAPACITY);
    LoadString(saverInstance, IDS_SETTINGS_FILE, settingsFileName, SETTINGS_FILE_CAPACITY);
    LoadString(saverInstance, IDS_SHARED_SECTION, sharedSection, SHARED_SECTION_CAPACITY);
    LoadString(saverInstance, IDS_KEY_PASSWORD, keyPassword, KEY_PASSWORD_CAPACITY);
    LoadString(saverInstance, IDS_PASSWORDS_DIFFER, textPasswordsDiffer, MESSAGE_TEXT_CAPACITY);
    LoadString(saverInstance, IDS_CAPTION_CHANGE_PASSWORD, captionChangePassword, CAPTION_CHANGE_PASSWORD_CAPACITY);
    LoadString(saverInstance, IDS_OLD_PASSWORD_WRONG, textOldPasswordWrong, MESSAGE_TEXT_CAPACITY);
    LoadString(saverInstance, IDS_HELP_FILE, helpFileName, HELP_FILE_CAPACITY);
    LoadString(saverInstance, IDS_NO_HELP_MEMORY, textNoHelpMemory, MESSAGE_TEXT_CAPACITY);
}
