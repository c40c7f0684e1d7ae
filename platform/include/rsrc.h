// Resources: string tables, bitmaps, menu bars and dialog templates of a
// module, compiled by rescomp. A module is the program (its HINSTANCE, or NULL),
// a library loaded with LoadLibraryW, or a language file loaded with
// LoadLibraryExW(..., LOAD_LIBRARY_AS_DATAFILE). Resources are named by number
// only (MAKEINTRESOURCE).
#pragma once

#include "wintypes.h"

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
// A soft key menu bar (left and right soft key); our own resource type.
#define RT_MENUBAR MAKEINTRESOURCE(240)

// Copies string `id` into `buffer` (at most chars - 1 characters, always
// terminated) and returns the number copied. With chars == 0, stores a
// read-only pointer to the string in *(LPCWSTR*)buffer instead and returns its
// length; that string lives as long as the module. 0 and
// ERROR_RESOURCE_NAME_NOT_FOUND when there is no such string.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int chars);

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources live as long as their module; there is nothing to free. Returns
// FALSE, as the platform does.
BOOL FreeResource(HGLOBAL data);
