// Prefixed file names, as the program stores sounds: a first character that
// chooses a folder, then a name (wildcards allowed) searched for below it,
// depth first. The program and the Dialogs library resolve them alike.
#pragma once

#include "windows.h"

// Searches `name` below the folder in `path` (MAX_PATH characters), first in
// the folder itself, then in each subfolder in turn. True when found, with the
// full path of the first match left in `path`.
bool FindFileRecursive(WCHAR* path, const WCHAR* name);
// Resolves a prefixed name into `path`: "!" application data, "#" My Documents
// on the storage card `storageCard`, "$" \windows, "*" My Documents, "@" the
// Alarms folder in `programFolder`; any other first character searches below
// what `path` holds. "#" without a card and "@" without a program folder find
// nothing.
bool ResolvePrefixedName(const WCHAR* name, WCHAR* path, const WCHAR* programFolder,
                         const WCHAR* storageCard);
