// Everything the program may use of the platform.
#pragma once

#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/api/memory.h"
#include "platform/api/messages.h"
#include "platform/api/module.h"
#include "platform/api/pen.h"
#include "platform/api/types.h"
#include "platform/api/user.h"
