// The pen extension's registration entry, looked up by name at run time.
#pragma once

#include "platform/api/types.h"

#define RPA_DEFAULT 0x0001

typedef void (*LPFNREGISTERPENAPP)(WORD flags, BOOL registering);
