// The task editor's option pages: the controls below the common rows that
// belong to one kind of task (the SIM PIN row, the announcement, alarm,
// forwarding, open-a-file and screening pages). They edit workingTable's slot.
#pragma once

#include "windows.h"

// Builds the pages' controls that exist from the start (PIN row, alarm page,
// level row, screening-mode list), hidden.
void BuildOptionPages(HWND dialog);
// Shows the page of `kind` for slot `slot`, filled from its record, and hides
// the others; a page built on first use is built now.
void ShowOptionPages(HWND dialog, int slot, int kind);
// Copies the page of slot `slot` back into its record.
void ReadOptionPageBack(HWND dialog, int slot);
// Stores the SIM PIN settings in the settings block and the registry.
void SaveSimPinSettings(HWND dialog);
// After a kind change to 9, 10 or 11: the first entry of the kind's list
// becomes the slot's text1 (an empty list leaves it).
void TakeFirstListEntry(HWND dialog, int slot, int kind);
// A control event of the pages (clicks of 1016, 1067, 1147, 1152; selection
// changes of 1033, 1071, 1073, 1146); TRUE when it was one.
BOOL HandleOptionPageCommand(HWND dialog, int slot, WORD id, WORD code);
