// Shell services of the file system: special folders and storage cards.
#pragma once

#include "kernel.h"
#include "wintypes.h"
#include "winuser.h"

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000B
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001A
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026

// Writes the device path of the folder (at most MAX_PATH characters) into `path`;
// with `create` the folder is made when it is missing.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);
inline BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create) {
    return SHGetSpecialFolderPath(owner, path, folder, create);
}

// Storage cards: the first and further mounted cards, as folders of the root.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data);
BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW data);

// Full-screen dialogs: SHInitDialog sizes a dialog to the screen below the
// status bar, leaving the bottom bar to the soft keys.
struct SHINITDLGINFO {
    DWORD dwMask;  // SHIDIM_FLAGS
    HWND hDlg;
    DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

BOOL SHInitDialog(PSHINITDLGINFO info);

// The soft-key menu bar at the bottom of the screen, made from a menu bar
// resource of module `hInstRes`. The menu bar window comes back in hwndMB; it
// belongs to hwndParent, which gets the soft keys' commands as WM_COMMAND.
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

// Sent to a menu bar: lParam is a soft key's command id; answers the HMENU of
// that soft key's popup menu, or NULL.
#define SHCMBM_GETSUBMENU (WM_USER + 401)

BOOL SHCreateMenuBar(PSHMENUBARINFO info);

// What the shell keeps of a window's activation.
struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};
using PSHACTIVATEINFO = SHACTIVATEINFO*;

#define SHA_INPUTDIALOG 0x00000001

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info, DWORD flags);
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info);

// ---- opening files ------------------------------------------------------------------
// ShellExecuteEx "open": a program (.exe) is started with lpParameters as its
// command line; a shortcut (.lnk) starts what it names; any other file is a
// document, which the device shows as opened. hInstApp is above 32 on success.
struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;  // "open" or null
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
using SHELLEXECUTEINFOW = SHELLEXECUTEINFO;
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
// No error box when the file cannot be opened. The platform reports every
// failure through the result and GetLastError alone, so this asks for what
// happens anyway.
#define SEE_MASK_FLAG_NO_UI 0x00000400
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
inline BOOL ShellExecuteExW(LPSHELLEXECUTEINFO info) {
    return ShellExecuteEx(info);
}
