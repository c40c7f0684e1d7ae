/*
 * Carries one call-forwarding request through the telephony service, with all state in the single
 * g_tapi. SetForwardingWindow must come first: its instance opens the service, and its window
 * parents the warning box and is destroyed on LINE_CREATE. ForwardCalls opens the service and the
 * "Cellular Line" device through OpenCellularLine and FindLineByName, hands lineForward the list
 * from BuildForwardList, then shuts the service down again. LineCallback matches replies against
 * the stored request identifier and handles call-state messages.
 */
#include "call_forwarding.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kApiVersion = 0x20000;
constexpr DWORD kExtVersion = 0x10000;
constexpr DWORD kReinitPatienceMs = 5000;
constexpr DWORD kDevCapsFirstSize = 292;
// Given up on: there is no line device at all.
constexpr LONG kNoDevices = LONG(0x80000042u);

// The telephony state, held only while a request runs.
struct TapiState {
    HWND mainWindow = nullptr;
    HINSTANCE instance = nullptr;
    HLINEAPP lineApp = 0;
    DWORD deviceCount = 0;
    LONG lineDevice = -1;
    HLINE line = 0;
    DWORD apiVersion = 0;
    LONG result = 0;
    LONG forwardRequest = 0;
    HCALL call = 0;
    DWORD callState = 0;
};

TapiState g_tapi;

// Every failure of OpenCellularLine ends here, so a failed step never leaves the service open, and
// the failing result stays in g_tapi.result.
LONG GiveUp(LONG result) {
    if (g_tapi.lineApp) lineShutdown(g_tapi.lineApp);
    g_tapi.lineApp = 0;
    g_tapi.result = result;
    return result;
}

// lineInitializeEx, tried again while the service asks for it (other telephony
// programs are still shutting it down), with the user asked every 5 seconds.
LONG InitializeTapi() {
    LINEINITIALIZEEXPARAMS params{};
    params.dwTotalSize = sizeof params;
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    DWORD since = GetTickCount();
    while (true) {
        // Set again on each attempt because lineInitializeEx writes the negotiated version back
        // into it.
        g_tapi.apiVersion = kApiVersion;
        LONG rc = lineInitializeEx(&g_tapi.lineApp, g_tapi.instance, LineCallback, nullptr,
                                   &g_tapi.deviceCount, &g_tapi.apiVersion, &params);
        if (rc != LINEERR_REINIT) return rc;
        // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap. After
        // 5 seconds, OK gives up with LINEERR_REINIT, while Cancel restarts the 5 seconds and
        // keeps retrying.
        if (GetTickCount() - since > kReinitPatienceMs) {
            int answer = MessageBoxW(g_tapi.mainWindow,
                                     u"Cannot initialize tapi.dll.\nQuit all other telephony\n"
                                     u"programs, and try again.",
                                     u"Warning", MB_OKCANCEL);
            if (answer != IDCANCEL) return rc;
            since = GetTickCount();
        }
    }
}

}  // namespace

void SetForwardingWindow(HWND mainWindow, HINSTANCE instance) {
    g_tapi.mainWindow = mainWindow;
    g_tapi.instance = instance;
}

LONG OpenCellularLine() {
    if (g_tapi.lineApp) return 0;
    LONG rc = InitializeTapi();
    if (rc != 0) return GiveUp(rc);
    if (g_tapi.deviceCount == 0) return GiveUp(kNoDevices);
    g_tapi.lineDevice = FindLineByName(g_tapi.lineApp, g_tapi.deviceCount, u"Cellular Line");
    if (g_tapi.lineDevice == -1) return GiveUp(-1);
    rc = lineOpen(g_tapi.lineApp, DWORD(g_tapi.lineDevice), &g_tapi.line, g_tapi.apiVersion, 0, 0,
                  LINECALLPRIVILEGE_MONITOR, 0, nullptr);
    if (rc < 0) return GiveUp(rc);
    DWORD extVersion = 0;
    // The low and high extension versions are both kExtVersion, so only that exact version is
    // accepted.
    rc = lineNegotiateExtVersion(g_tapi.lineApp, DWORD(g_tapi.lineDevice), g_tapi.apiVersion,
                                 kExtVersion, kExtVersion, &extVersion);
    if (rc < 0) return GiveUp(rc);
    g_tapi.result = rc;
    return rc;
}

LONG FindLineByName(HLINEAPP lineApp, DWORD deviceCount, LPCWSTR name) {
    LONG found = -1;
    for (DWORD device = 0; device < deviceCount; ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension{};
        if (lineNegotiateAPIVersion(lineApp, device, kApiVersion, kApiVersion, &version,
                                    &extension) != 0)
            continue;
        // First with the fixed part only, to learn the size the name needs.
        auto* caps = static_cast<LINEDEVCAPS*>(calloc(1, kDevCapsFirstSize));
        if (!caps) continue;
        caps->dwTotalSize = kDevCapsFirstSize;
        // calloc zeroes the buffer, so when this call fails the name size stays 0 and the device
        // is skipped below.
        if (lineGetDevCaps(lineApp, device, version, 0, caps) == 0 &&
            caps->dwNeededSize > kDevCapsFirstSize) {
            DWORD needed = caps->dwNeededSize;
            free(caps);
            caps = static_cast<LINEDEVCAPS*>(calloc(1, needed));
            if (!caps) continue;
            caps->dwTotalSize = needed;
            lineGetDevCaps(lineApp, device, version, 0, caps);
        }
        // The name must lie inside the returned buffer and end with its terminator, so wcscmp
        // never reads past it. There is no break, so a later match replaces an earlier one.
        if (caps->dwLineNameSize >= sizeof(WCHAR) &&
            caps->dwLineNameOffset + caps->dwLineNameSize <= caps->dwTotalSize) {
            auto* lineName = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(caps) +
                                                            caps->dwLineNameOffset);
            size_t chars = caps->dwLineNameSize / sizeof(WCHAR);
            if (lineName[chars - 1] == 0 && wcscmp(lineName, name) == 0) found = LONG(device);
        }
        free(caps);
    }
    return found;
}

LINEFORWARDLIST* BuildForwardList(LPCWSTR number) {
    if (!number || !*number) return nullptr;
    DWORD destSize = DWORD((wcslen(number) + 1) * sizeof(WCHAR));
    DWORD total = sizeof(LINEFORWARDLIST) + destSize;
    auto* list = static_cast<LINEFORWARDLIST*>(calloc(1, total));
    if (!list) return nullptr;
    list->dwTotalSize = total;
    list->dwNumEntries = 1;
    // One entry only; calloc leaves the caller address and country fields zero.
    list->ForwardList[0].dwForwardMode = LINEFORWARDMODE_UNCOND;
    list->ForwardList[0].dwDestAddressSize = destSize;
    list->ForwardList[0].dwDestAddressOffset = sizeof(LINEFORWARDLIST);
    memcpy(reinterpret_cast<BYTE*>(list) + sizeof(LINEFORWARDLIST), number, destSize);
    return list;
}

void FreeForwardList(LINEFORWARDLIST* list) {
    free(list);
}

void ForwardCalls(LPCWSTR number) {
    OpenCellularLine();  // on failure the request still goes out and is refused
    LINEFORWARDLIST* list = BuildForwardList(number);
    HCALL consultation = 0;
    // A null list (an empty number) goes to lineForward as it is; the returned request identifier,
    // or a negative error, is kept for the LINE_REPLY match.
    g_tapi.forwardRequest = lineForward(g_tapi.line, FALSE, 0, list, 0, &consultation, nullptr);
    FreeForwardList(list);
    if (g_tapi.lineApp) lineShutdown(g_tapi.lineApp);
    g_tapi.lineApp = 0;
}

void LineCallback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2,
                  DWORD_PTR) {
    switch (message) {
        case LINE_REPLY:
            // A nonzero result for the forward request plays Default.wav.
            if (LONG(param1) == g_tapi.forwardRequest && param2 != 0)
                PlaySoundW(u"Default.wav", nullptr, SND_ASYNC);
            break;
        case LINE_CALLSTATE:
            // For call messages the device argument is the call handle.
            g_tapi.call = HCALL(device);
            g_tapi.callState = DWORD(param1);
            if (g_tapi.callState == LINECALLSTATE_DISCONNECTED && g_tapi.call) {
                lineDrop(g_tapi.call, nullptr, 0);
                // Blocks the thread delivering callbacks for 5 seconds between the drop and the
                // deallocation.
                Sleep(5000);
                lineDeallocateCall(g_tapi.call);
            }
            break;
        case LINE_CREATE:
            // A device identifier at or beyond the count seen at start shuts the service down and
            // ends the main window.
            if (param1 >= g_tapi.deviceCount) {
                lineShutdown(g_tapi.lineApp);
                DestroyWindow(g_tapi.mainWindow);
            }
            break;
    }
}
