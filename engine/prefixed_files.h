// The program's prefixed file names: a first character that chooses a folder,
// then a name (wildcards allowed) searched for below it, depth first.
#pragma once

#include "prefixed_names.h"
#include "windows.h"

// Resolves a prefixed name with the program's folder and the storage card
// found at start-up (ResolvePrefixedName).
bool ResolvePrefixedFile(const WCHAR* name, WCHAR* path);
// Opens a program, a shortcut or a document as the shell does ("open").
bool OpenDocument(const WCHAR* path);
