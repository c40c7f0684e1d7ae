// Everything a device program sees of the platform.
#pragma once

#include "kernel.h"
#include "keyboard.h"
#include "messaging.h"
#include "mmsystem.h"
#include "notify.h"
#include "power.h"
#include "radio.h"
#include "registry.h"
#include "rsrc.h"
#include "shell.h"
#include "telephony.h"
#include "wingdi.h"
#include "winerror.h"
#include "wintypes.h"
#include "winuser.h"
#include "wstring.h"
