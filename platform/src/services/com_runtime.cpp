// COM on the device: per-thread initialisation, the classes CoCreateInstance
// knows, and length-prefixed strings.
#include <cstdlib>
#include <cstring>

#include "calendar.h"
#include "services/calendar_objects.h"

namespace {

// How many CoInitializeEx calls this thread has not yet matched.
thread_local int g_initialised = 0;

// A BSTR points just past a 32-bit byte length, and ends with a NUL that the
// length does not count.
constexpr size_t kPrefix = sizeof(DWORD);

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD model) {
    if (reserved) return E_INVALIDARG;
    // The phone knows only the multithreaded model.
    if (model != COINIT_MULTITHREADED) return E_INVALIDARG;
    return g_initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (g_initialised > 0) --g_initialised;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (g_initialised == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    if (clsid == CLSID_CalendarApp) return platform::CreateCalendarApp(iid, object);
    return REGDB_E_CLASSNOTREG;
}

BSTR SysAllocString(const WCHAR* text) {
    if (!text) return nullptr;
    size_t chars = 0;
    while (text[chars]) ++chars;
    auto* block = static_cast<BYTE*>(std::malloc(kPrefix + (chars + 1) * sizeof(WCHAR)));
    if (!block) return nullptr;
    DWORD bytes = DWORD(chars * sizeof(WCHAR));
    std::memcpy(block, &bytes, kPrefix);
    auto* string = reinterpret_cast<BSTR>(block + kPrefix);
    std::memcpy(string, text, (chars + 1) * sizeof(WCHAR));
    return string;
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<BYTE*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    DWORD bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<BYTE*>(text) - kPrefix, kPrefix);
    return bytes / sizeof(WCHAR);
}
