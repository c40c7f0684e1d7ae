// The library entry, called by the platform when the library is loaded and
// freed.
#include "dialogs_exports.h"
#include "library_state.h"

extern "C" BOOL DllMain(HANDLE module, DWORD, LPVOID) {
    // The same for load, unload and thread attach and detach.
    libraryInstance = static_cast<HINSTANCE>(module);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;  // 276 bytes
    systemVersion52 =
        GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion == 2;
    return TRUE;
}
