// Wide-string helpers on the platform's 16-bit WCHAR. They are overloads of the
// C library's names for char16_t, so they never collide with Linux's wchar_t ones.
#pragma once

#include <cstdarg>
#include <cstdio>
// The C library's wide functions come first, so that the std:: names it exports
// (std::wcstol and friends, used inside <string>) stay single functions.
#include <cwchar>

#include "wintypes.h"

size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
WCHAR* wcsstr(WCHAR* s, const WCHAR* find);
WCHAR* _wcsdup(const WCHAR* s);  // malloc'd copy
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);
WCHAR towlower(WCHAR c);
WCHAR towupper(WCHAR c);
int iswdigit(WCHAR c);
int iswspace(WCHAR c);
// Decimal after optional blanks and sign; stops at the first non-digit; no digits give 0.
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);
LONG wcstol(const WCHAR* s, WCHAR** end, int base);
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);

int lstrlenW(LPCWSTR s);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// The platform's formatter: %s (wide) %S (narrow) %c %d %i %u %x %X %% with the
// flags '-' and '0', a width and a precision; 'l' and 'h' size prefixes read 32-
// and 16-bit values as on the phone. The output is at most 1024 characters
// including the terminator, as wsprintfW promises.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
// Bounded forms: never write more than `count` characters including the terminator;
// return the length written, or -1 when the text was cut.
int _snwprintf(WCHAR* out, size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args);
int swprintf(WCHAR* out, size_t count, const WCHAR* format, ...);

// Conversions between UTF-16 and the code pages a program may name (CP_ACP and
// CP_UTF8 are both UTF-8 here).
#define CP_ACP 0
#define CP_UTF8 65001
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// Wide-character text streams over device files. "r", "w", "a" (text mode: CR LF
// is read as LF and LF written as CR LF) and the same with "b" (binary). A file
// that begins with the UTF-16LE byte-order mark is read as UTF-16LE; any other
// file is read as UTF-8. Written text is UTF-16LE.
FILE* _wfopen(const WCHAR* name, const WCHAR* mode);
WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream);
int fputws(const WCHAR* text, FILE* stream);
