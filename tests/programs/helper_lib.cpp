// A library for the module tests: exports with C linkage, looked up by name, and
// an entry that notes how it was called. Loaded under a file name that
// contains "Refuse", its entry refuses the load; when it is unloaded it leaves
// the file \Windows\Detached.txt behind.
#include <string>

#include "windows.h"

namespace {

HANDLE g_attachedAs = nullptr;

}  // namespace

extern "C" BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(static_cast<HMODULE>(module), path, MAX_PATH);
        if (std::u16string(path).find(u"Refuse") != std::u16string::npos) return FALSE;
        g_attachedAs = module;
    }
    if (reason == DLL_PROCESS_DETACH) {
        HANDLE file = CreateFileW(u"\\Windows\\Detached.txt", GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    return TRUE;
}

extern "C" HANDLE AttachedAs() {
    return g_attachedAs;
}

extern "C" int Twice(int value) {
    return value * 2;
}

extern "C" DWORD ModuleTicks() {
    return GetTickCount();
}
