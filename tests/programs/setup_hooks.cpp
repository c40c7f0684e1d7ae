// A setup library for the installer tests: each of the four hooks adds a line
// to HKCU\Hooks "Log" saying how it was called and whether the package's
// program file was on the device at that moment.
#include <string>

#include "windows.h"

namespace {

const WCHAR* kProgram = u"\\Program Files\\Test\\probe.exe";

void Note(const std::u16string& line) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Hooks", 0, nullptr, 0, 0, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return;
    WCHAR old[1024] = {};
    DWORD size = sizeof old - sizeof(WCHAR);
    std::u16string log;
    if (RegQueryValueExW(key, u"Log", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
        ERROR_SUCCESS)
        log = old;
    log += line + u";";
    RegSetValueExW(key, u"Log", 0, REG_SZ, reinterpret_cast<const BYTE*>(log.c_str()),
                   DWORD((log.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

std::u16string Present() {
    return GetFileAttributesW(kProgram) != INVALID_FILE_ATTRIBUTES ? u"1" : u"0";
}

std::u16string Flag(BOOL value) {
    return value ? u"1" : u"0";
}

}  // namespace

extern "C" int Install_Init(HWND, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR folder) {
    Note(u"Install_Init(" + Flag(firstCall) + u"," + Flag(previouslyInstalled) + u"," + folder +
         u",files=" + Present() + u")");
    return 0;
}

extern "C" int Install_Exit(HWND, LPCWSTR folder, WORD, WORD failedFiles, WORD, WORD, WORD) {
    Note(u"Install_Exit(" + std::u16string(folder) + u",failed=" + Flag(failedFiles != 0) +
         u",files=" + Present() + u")");
    return 0;
}

extern "C" int Uninstall_Init(HWND, LPCWSTR folder) {
    Note(u"Uninstall_Init(" + std::u16string(folder) + u",files=" + Present() + u")");
    return 0;
}

extern "C" int Uninstall_Exit(HWND) {
    Note(u"Uninstall_Exit(files=" + Present() + u")");
    return 0;
}
