// The text buffers of the whole program and the loader that fills them.
#pragma once

#include "platform/api/platform.h"

#define IDS_KEY_PASSWORD_PROTECTED 1000
#define IDS_SETTINGS_FILE 1001
#define IDS_SHARED_SECTION 1002
#define IDS_KEY_PASSWORD 1003
#define IDS_PASSWORDS_DIFFER 1004
#define IDS_CAPTION_CHANGE_PASSWORD 1005
#define IDS_OLD_PASSWORD_WRONG 1006
#define IDS_SAVER_SECTION 1007
#define IDS_NO_HELP_MEMORY 1008
#define IDS_HELP_FILE 1009

#define KEY_PASSWORD_PROTECTED_CAPACITY 22
#define SETTINGS_FILE_CAPACITY 13
#define SHARED_SECTION_CAPACITY 22
#define KEY_PASSWORD_CAPACITY 16
#define MESSAGE_TEXT_CAPACITY 255
#define CAPTION_CHANGE_PASSWORD_CAPACITY 30
#define SAVER_SECTION_CAPACITY 40
#define HELP_FILE_CAPACITY 13
#define DIALOG_CAPTION_CAPACITY 40

extern char keyPasswordProtected[KEY_PASSWORD_PROTECTED_CAPACITY];
extern char settingsFileName[SETTINGS_FILE_CAPACITY];
extern char sharedSection[SHARED_SECTION_CAPACITY];
extern char keyPassword[KEY_PASSWORD_CAPACITY];
extern char textPasswordsDiffer[MESSAGE_TEXT_CAPACITY];
extern char captionChangePassword[CAPTION_CHANGE_PASSWORD_CAPACITY];
extern char textOldPasswordWrong[MESSAGE_TEXT_CAPACITY];
extern char saverSection[SAVER_SECTION_CAPACITY];
extern char textNoHelpMemory[MESSAGE_TEXT_CAPACITY];
extern char helpFileName[HELP_FILE_CAPACITY];
extern char dialogCaption[DIALOG_CAPTION_CAPACITY];
// The message when a setting could not be written; a format for wsprintf
// with the settings file's name.
extern const char textSettingsNotSaved[];

// Loads the nine texts other than the saver section, in their fixed order.
void LoadSaverTexts(void);
