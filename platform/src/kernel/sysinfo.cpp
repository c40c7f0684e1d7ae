// System information (version, UI language) and the local heap.
#include <cstdlib>

#include "device_env.h"
#include "kernel.h"

// Phone programs lay these records out by hand and pass their sizes around.
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(WIN32_FIND_DATAW) == 560);

namespace {

// The profile of this process's device, or the defaults of a new device when
// the process runs without one.
const hw::DeviceConfig& Config() {
    static const hw::DeviceConfig kDefaults{};
    const platform::DeviceEnv* device = platform::Device();
    return device ? device->config : kDefaults;
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const hw::DeviceConfig& config = Config();
    info->dwMajorVersion = DWORD(config.versionMajor);
    info->dwMinorVersion = DWORD(config.versionMinor);
    info->dwBuildNumber = DWORD(config.versionBuild);
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

LANGID GetUserDefaultUILanguage() {
    return Config().uiLanguage;
}
LANGID GetSystemDefaultUILanguage() {
    return Config().uiLanguage;
}

// Local memory is fixed memory from malloc. Programs must give it back with
// LocalFree; that free() happens to work too is not something to rely on.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    if (flags & ~UINT(LMEM_FIXED | LMEM_ZEROINIT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero-byte block is still a distinct, freeable pointer.
    SIZE_T size = bytes ? bytes : 1;
    void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (!memory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
