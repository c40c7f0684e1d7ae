// The program's prefixed file names: a first character that chooses a folder,
// then a name (wildcards allowed) searched for below it, depth first.
#pragma once

#include "windows.h"

// Searches `name` below the folder in `path` (MAX_PATH characters), first in
// the folder itself, then in each subfolder in turn. True when found, with the
// full path of the first match left in `path`.
bool FindFileRecursive(WCHAR* path, const WCHAR* name);
// Resolves a prefixed name ("!" application data, "#" the storage card's My
// Documents, "$" \windows, "*" My Documents, "@" the program's Alarms folder;
// any other first character searches below what `path` holds) into `path`.
bool ResolvePrefixedFile(const WCHAR* name, WCHAR* path);
// Opens a program, a shortcut or a document as the shell does ("open").
bool OpenDocument(const WCHAR* path);
