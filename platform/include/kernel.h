// Kernel services: files, modules, processes and threads, synchronisation,
// time, and the system information calls.
#pragma once

#include "winerror.h"
#include "wintypes.h"

// ---- last error ------------------------------------------------------------
DWORD GetLastError();
// A failing call leaves its reason here for GetLastError; read it before the next call, which may
// replace it.
void SetLastError(DWORD error);

// ---- files -----------------------------------------------------------------
#define GENERIC_READ 0x80000000u
// Access rights are bits to combine: GENERIC_READ | GENERIC_WRITE gives 0xC0000000.
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
// Dispositions are the numbers 1 to 5, one per call, and are not ORed like the access and share
// bits.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// Every bit is set, so test a GetFileAttributesW result against this before any single bit, or a
// failure reads as a directory.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
// GetFileSize's failure value; when sizeHigh is given, a large file may have this low part, so
// only GetLastError tells the two apart.
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

// The size is split in two: nFileSizeHigh 1 and nFileSizeLow 0 make 4 GiB, as (high << 32) | low.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

// Every handle this gives must be closed with CloseHandle.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped);
// distance is the signed low part of the move; a non-null distanceHigh supplies the high part and
// receives the new position's high part.
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE handle);
// Walk the matches with FindNextFileW until it returns FALSE, then end the search with FindClose.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);
// With failIfExists TRUE the copy fails when `to` exists; FALSE overwrites it.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL DeleteFileW(LPCWSTR name);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa);
BOOL RemoveDirectoryW(LPCWSTR name);
DWORD GetFileAttributesW(LPCWSTR name);

// ---- modules ----------------------------------------------------------------
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

// Why a library's entry (an exported DllMain) is called: LoadLibraryW calls it
// with DLL_PROCESS_ATTACH (a FALSE answer fails the load) and FreeLibrary, on
// the last release, with DLL_PROCESS_DETACH.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR name);
// Each successful load needs one FreeLibrary; with one too few, the detach call never comes.
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
// Looks an export up by name, or by ordinal when the name is MAKEINTRESOURCE(n).
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);

// ---- processes and threads ----------------------------------------------------
#define CREATE_NEW_CONSOLE 0x00000010u
// 259 in decimal, the exit code reported while the process or thread still runs, so a program that
// exits with 259 looks alive.
#define STILL_ACTIVE 0x00000103u
#define WAIT_OBJECT_0 0x00000000u
// A waiter gets this for a mutex whose owner ended, and then owns the mutex.
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu

// Only cb is kept; set it to sizeof(STARTUPINFOW) before CreateProcessW.
struct STARTUPINFOW {
    DWORD cb;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
// CreateProcessW fills both handles; each must be closed with CloseHandle.
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processSa,
                    LPSECURITY_ATTRIBUTES threadSa, BOOL inherit, DWORD flags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD code);
BOOL TerminateProcess(HANDLE process, UINT code);
DWORD GetCurrentProcessId();
HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
[[noreturn]] void ExitThread(DWORD code);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);
DWORD GetCurrentThreadId();
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Named mutexes are device-wide; a mutex owned by a thread that ends is released
// (a waiter then gets WAIT_ABANDONED).
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// ---- time ---------------------------------------------------------------------
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
BOOL SetLocalTime(const SYSTEMTIME* time);
BOOL SetSystemTime(const SYSTEMTIME* time);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
// FILETIME counts 100-nanosecond intervals, so one second is 10,000,000 of them.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
// OLE automation dates: whole days since 30 December 1899 and the time as the fraction.
INT SystemTimeToVariantTime(LPSYSTEMTIME time, DATE* date);
INT VariantTimeToSystemTime(DATE date, LPSYSTEMTIME time);

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu
struct TIME_ZONE_INFORMATION {
    // Example: a zone one hour east of UTC has Bias -60, so local 13:00 is 12:00 UTC.
    LONG Bias;  // minutes; UTC = local time + Bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    // In daylight time DaylightBias adds to Bias: -60 and -60 give -120.
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
// The answer tells which of the two biases is in effect now, or is TIME_ZONE_ID_INVALID on
// failure.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);

// ---- system information --------------------------------------------------------
#define VER_PLATFORM_WIN32_CE 3
// Five DWORDs (20 bytes) and szCSDVersion's 128 WCHARs (256 bytes) make the 276 the size field
// must hold.
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;  // 276 on input
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOW;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
BOOL GetVersionExW(LPOSVERSIONINFOW info);
// Only the wide call exists, so the plain name forwards to it.
inline BOOL GetVersionEx(LPOSVERSIONINFOW info) {
    return GetVersionExW(info);
}
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();

// ---- heap --------------------------------------------------------------------
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
// LPTR is 0x0040: a fixed block with its bytes zeroed.
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);
