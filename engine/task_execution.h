// Carrying out one task event: whether it still has something to do, the
// countdown in which the user may cancel it, and the kind's action through the
// device-control functions. Also the program's prefixed file names and the
// opening of documents.
#pragma once

#include "windows.h"

// The low 16 bits of an event code: slot · 32 + (end ? 16 : 0) + kind. A code
// whose kind is not the slot's kind now runs nothing: a slot edited since the
// event was armed is armed afresh, and the low four bits of a kind outside the
// defined set would name another kind's action.
void ExecuteTaskEvent(DWORD code);

// The kind and the begin/end of the event being carried out, for the countdown.
extern int g_currentKind;
extern bool g_currentIsBegin;

// The countdown dialog: five seconds in which the user may cancel. True to go
// on, false when cancelled.
bool RunCountdown();
// The "Prompt" setting: 1 when missing, off when the settings key cannot be opened.
bool PromptSetting();

// A call is under way: bit 0x20000000 of the phone's "Status" (read with all
// bits set when the value is missing, so a device without it counts as busy).
bool IsCallActive();

// The number a calendar subject's "#cf#" tag carries (up to the next "#") into
// `number` (30 characters); false when the tag is unclosed or the number is
// too long. A subject without the tag gives the empty number.
bool CalendarForwardNumber(const WCHAR* subject, WCHAR* number);
// The file a calendar subject's "#o#" tag names, into `name` (MAX_PATH); false
// when unclosed or too long; empty without the tag.
bool CalendarFileName(const WCHAR* subject, WCHAR* name);
