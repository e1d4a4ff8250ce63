// What the program's executable image provides to the platform's loader:
// the task's entry function and the module's resources.
#pragma once

#include "platform/api/types.h"

typedef struct tagEXPORTENTRY {
    WORD ordinal;
    LPCSTR name;
    FARPROC proc;
} EXPORTENTRY;

typedef struct tagSTRINGRESOURCE {
    UINT id;
    LPCSTR text;
} STRINGRESOURCE;

// A 16-colour icon: one row of text a line, one hexadecimal digit a pixel,
// naming a colour of the standard 16-colour palette.
typedef struct tagICONRESOURCE {
    UINT id;
    INT width;
    INT height;
    const char* const* rows;
} ICONRESOURCE;

// One control of a dialog template; positions and sizes in dialog units.
typedef struct tagDIALOGITEM {
    INT id;
    LPCSTR className;  // "STATIC", "EDIT" or "BUTTON"
    DWORD style;       // WS_CHILD and WS_VISIBLE are added
    INT x;
    INT y;
    INT width;
    INT height;
    LPCSTR text;
} DIALOGITEM;

// A dialog template: the dialog's style, place, size and caption, its font,
// and its controls in tab order.
typedef struct tagDIALOGRESOURCE {
    UINT id;
    DWORD style;
    INT x;
    INT y;
    INT width;
    INT height;
    LPCSTR caption;
    LPCSTR fontName;
    INT pointSize;
    const DIALOGITEM* items;
    UINT itemCount;
} DIALOGRESOURCE;

typedef struct tagMODULEDEFINITION {
    LPCSTR name;
    LPCSTR description;
    const EXPORTENTRY* exports;
    UINT exportCount;
    const STRINGRESOURCE* strings;
    UINT stringCount;
    const ICONRESOURCE* icons;
    UINT iconCount;
    const DIALOGRESOURCE* dialogs;
    UINT dialogCount;
} MODULEDEFINITION;

// The module's definition and resources; provided by the program.
const MODULEDEFINITION& ModuleDefinition(void);

// The task's entry; provided by the program. The platform calls it once and
// ends the process with its result.
INT PASCAL SaverMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, INT showCommand);
