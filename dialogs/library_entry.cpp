// The library entry. Our platform's LoadLibraryW does not call a library's
// entry itself, so every export first makes sure it has run, with the module
// handle the platform gave the library when it was loaded under its device name.
#include "dialogs_exports.h"
#include "library_state.h"

namespace {

BOOL entered;

}  // namespace

extern "C" BOOL DllMain(HANDLE module, DWORD, LPVOID) {
    // The same for load, unload and thread attach and detach.
    libraryInstance = static_cast<HINSTANCE>(module);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;  // 276 bytes
    systemVersion52 =
        GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion == 2;
    entered = TRUE;
    return TRUE;
}

void EnsureLibraryEntered() {
    if (!entered) DllMain(GetModuleHandleW(u"Dialogs.dll"), DLL_PROCESS_ATTACH, nullptr);
}
