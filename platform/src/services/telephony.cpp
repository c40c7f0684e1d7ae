// The telephony line service. The line devices and the forwarding state are the
// host's; this side keeps the applications that initialised the service, their
// open lines and their callbacks.
//
// A callback is delivered through a hidden window that lineInitializeEx makes
// on the calling thread: the service queues the callback's arguments and posts
// the window a message, whose dispatch runs the callback. lineShutdown destroys
// the window, so callbacks still queued then are dropped, as on the phone.
#include "telephony.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "client/host_call.h"
#include "handle_table.h"
#include "windows.h"

namespace {

constexpr UINT kDeliverMessage = WM_APP + 0x54;
constexpr const char16_t* kWindowClass = u"TapiCallbackWindow";
// The line name's bytes in LINEDEVCAPS, after the fixed part.
constexpr DWORD kDevCapsFixedSize = sizeof(LINEDEVCAPS);

struct Callback {
    DWORD device;
    DWORD message;
    DWORD_PTR instance;
    DWORD_PTR param1;
    DWORD_PTR param2;
    DWORD_PTR param3;
};

struct LineApp {
    LINECALLBACK callback = nullptr;
    HWND window = nullptr;
    DWORD devices = 0;
    std::deque<Callback> pending;
};

struct OpenLine {
    HLINEAPP app = 0;
    DWORD device = 0;
    DWORD_PTR instance = 0;
};

// Both tables outlive static destructors: a program may shut down late.
platform::HandleTable<HLINEAPP, LineApp>& Apps() {
    static auto* apps = new platform::HandleTable<HLINEAPP, LineApp>(0x7100, 1);
    return *apps;
}

platform::HandleTable<HLINE, OpenLine>& Lines() {
    static auto* lines = new platform::HandleTable<HLINE, OpenLine>(0x7200, 1);
    return *lines;
}

std::mutex g_requestMutex;
LONG g_nextRequest = 1;

LRESULT CALLBACK CallbackWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kDeliverMessage) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LINECALLBACK callback = nullptr;
    Callback c{};
    Apps().With(HLINEAPP(lParam), [&](LineApp& app) {
        if (app.pending.empty()) return;
        callback = app.callback;
        c = app.pending.front();
        app.pending.pop_front();
    });
    // Called without the lock: the callback may call the service again.
    if (callback) callback(c.device, c.message, c.instance, c.param1, c.param2, c.param3);
    return 0;
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    if (GetClassInfoW(instance, kWindowClass, &wc)) return true;
    wc.lpfnWndProc = CallbackWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    return RegisterClassW(&wc) != 0;
}

// Queues a callback for an application and wakes its hidden window.
void Deliver(HLINEAPP app, const Callback& c) {
    HWND window = nullptr;
    bool open = Apps().With(app, [&](LineApp& a) {
        a.pending.push_back(c);
        window = a.window;
    });
    if (open) PostMessageW(window, kDeliverMessage, 0, LPARAM(app));
}

std::optional<std::vector<std::u16string>> LineNames() {
    auto reply = platform::CallHost(hw::proto::LineList{});
    if (!reply) return std::nullopt;
    std::vector<std::u16string> names;
    for (const hw::proto::LineDevice& line : reply->lines) names.push_back(line.name);
    return names;
}

// The device count of an application; nullopt for an unknown handle.
std::optional<DWORD> AppDevices(HLINEAPP app) {
    std::optional<DWORD> devices;
    Apps().With(app, [&](const LineApp& a) { devices = a.devices; });
    return devices;
}

bool SupportedApiVersion(DWORD version) {
    return version >= TAPI_LOWEST_API_VERSION && version <= TAPI_CURRENT_VERSION;
}

// Reads the forward list as its layout says, checking every size and offset
// against the list's total size. The destination is the one number forwarded to.
LONG ParseForwardList(const LINEFORWARDLIST* list, std::u16string& destination) {
    constexpr DWORD kHeader = 2 * sizeof(DWORD);
    const auto* bytes = reinterpret_cast<const BYTE*>(list);
    DWORD total = list->dwTotalSize;
    if (total < sizeof(LINEFORWARDLIST)) return LINEERR_STRUCTURETOOSMALL;
    // Unconditional forwarding of all calls is one instruction.
    if (list->dwNumEntries != 1) return LINEERR_INVALPARAM;
    if (kHeader + sizeof(LINEFORWARD) * std::uint64_t(list->dwNumEntries) > total)
        return LINEERR_STRUCTURETOOSMALL;
    const LINEFORWARD& entry = list->ForwardList[0];
    if (entry.dwForwardMode != LINEFORWARDMODE_UNCOND) return LINEERR_INVALPARAM;
    if (entry.dwCallerAddressSize != 0) return LINEERR_INVALPARAM;
    DWORD size = entry.dwDestAddressSize, offset = entry.dwDestAddressOffset;
    if (size < 2 * sizeof(WCHAR) || size % sizeof(WCHAR) != 0 || offset < sizeof(LINEFORWARDLIST) ||
        std::uint64_t(offset) + size > total)
        return LINEERR_INVALPARAM;
    std::u16string text(size / sizeof(WCHAR), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8));
    if (text.back() != u'\0') return LINEERR_INVALPARAM;
    text.pop_back();
    if (text.empty() || text.find(u'\0') != std::u16string::npos) return LINEERR_INVALPARAM;
    destination = std::move(text);
    return 0;
}

}  // namespace

LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback,
                      LPCWSTR friendlyAppName, LPDWORD numDevs, LPDWORD apiVersion,
                      LPLINEINITIALIZEEXPARAMS params) {
    (void)friendlyAppName;  // shown by nothing on this device
    if (!lineApp || !numDevs || !apiVersion) return LINEERR_INVALPOINTER;
    // Without parameters the application gets the hidden window too.
    if (params) {
        if (params->dwTotalSize < sizeof(LINEINITIALIZEEXPARAMS)) return LINEERR_STRUCTURETOOSMALL;
        params->dwNeededSize = params->dwUsedSize = sizeof(LINEINITIALIZEEXPARAMS);
        if (params->dwOptions != LINEINITIALIZEEXOPTION_USEHIDDENWINDOW)
            return params->dwOptions == LINEINITIALIZEEXOPTION_USEEVENT ||
                           params->dwOptions == LINEINITIALIZEEXOPTION_USECOMPLETIONPORT
                       ? LINEERR_OPERATIONUNAVAIL
                       : LINEERR_INVALPARAM;
    }
    if (!callback) return LINEERR_INVALPOINTER;
    if (*apiVersion < TAPI_LOWEST_API_VERSION) return LINEERR_INCOMPATIBLEAPIVERSION;
    std::optional<std::vector<std::u16string>> names = LineNames();
    if (!names) return LINEERR_OPERATIONFAILED;
    if (!RegisterWindowClass(instance)) return LINEERR_OPERATIONFAILED;
    HWND window =
        CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return LINEERR_OPERATIONFAILED;
    *lineApp = Apps().Add(LineApp{callback, window, DWORD(names->size()), {}});
    *numDevs = DWORD(names->size());
    *apiVersion = TAPI_CURRENT_VERSION;
    return 0;
}

LONG lineShutdown(HLINEAPP lineApp) {
    std::optional<LineApp> app = Apps().Take(lineApp);
    if (!app) return LINEERR_INVALAPPHANDLE;
    Lines().RemoveIf([&](const OpenLine& line) { return line.app == lineApp; });
    DestroyWindow(app->window);
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion,
                             DWORD apiHighVersion, LPDWORD apiVersion,
                             LPLINEEXTENSIONID extensionId) {
    std::optional<DWORD> devices = AppDevices(lineApp);
    if (!devices) return LINEERR_INVALAPPHANDLE;
    if (deviceId >= *devices) return LINEERR_BADDEVICEID;
    if (!apiVersion || !extensionId) return LINEERR_INVALPOINTER;
    if (apiLowVersion > apiHighVersion || apiHighVersion < TAPI_LOWEST_API_VERSION ||
        apiLowVersion > TAPI_CURRENT_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    *apiVersion = std::min<DWORD>(apiHighVersion, TAPI_CURRENT_VERSION);
    *extensionId = LINEEXTENSIONID{};  // the lines have no provider extension of their own
    return 0;
}

LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion,
                             DWORD extLowVersion, DWORD extHighVersion, LPDWORD extVersion) {
    std::optional<DWORD> devices = AppDevices(lineApp);
    if (!devices) return LINEERR_INVALAPPHANDLE;
    if (deviceId >= *devices) return LINEERR_BADDEVICEID;
    if (!SupportedApiVersion(apiVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
    if (!extVersion) return LINEERR_INVALPOINTER;
    if (extLowVersion > TAPI_LINE_EXT_VERSION || extHighVersion < TAPI_LINE_EXT_VERSION)
        return LINEERR_INCOMPATIBLEEXTVERSION;
    *extVersion = TAPI_LINE_EXT_VERSION;
    return 0;
}

namespace {

// The checks lineGetDevCaps and lineOpen share: a known application, one of
// its devices, and versions this service speaks (an extension version of 0
// asks for none). 0 when all hold, else the line error.
LONG CheckLineDevice(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion) {
    std::optional<DWORD> devices = AppDevices(lineApp);
    if (!devices) return LINEERR_INVALAPPHANDLE;
    if (deviceId >= *devices) return LINEERR_BADDEVICEID;
    if (!SupportedApiVersion(apiVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
    if (extVersion != 0 && extVersion != TAPI_LINE_EXT_VERSION)
        return LINEERR_INCOMPATIBLEEXTVERSION;
    return 0;
}

}  // namespace

LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                    LPLINEDEVCAPS caps) {
    if (LONG rc = CheckLineDevice(lineApp, deviceId, apiVersion, extVersion)) return rc;
    if (!caps) return LINEERR_INVALPOINTER;
    DWORD total = caps->dwTotalSize;
    if (total < kDevCapsFixedSize) return LINEERR_STRUCTURETOOSMALL;
    std::optional<std::vector<std::u16string>> names = LineNames();
    if (!names || deviceId >= names->size()) return LINEERR_NODEVICE;
    const std::u16string& name = (*names)[deviceId];
    DWORD nameBytes = DWORD((name.size() + 1) * sizeof(WCHAR));

    std::memset(caps, 0, kDevCapsFixedSize);
    caps->dwTotalSize = total;
    caps->dwNeededSize = kDevCapsFixedSize + nameBytes;
    caps->dwUsedSize = kDevCapsFixedSize;
    caps->dwPermanentLineID = deviceId;
    caps->dwStringFormat = STRINGFORMAT_UNICODE;
    caps->dwNumAddresses = 1;
    caps->dwBearerModes = LINEBEARERMODE_VOICE;
    caps->dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    if (total >= caps->dwNeededSize) {
        auto* bytes = reinterpret_cast<BYTE*>(caps);
        for (size_t i = 0; i <= name.size(); ++i) {
            char16_t ch = i < name.size() ? name[i] : u'\0';
            bytes[kDevCapsFixedSize + 2 * i] = BYTE(ch & 0xFF);
            bytes[kDevCapsFixedSize + 2 * i + 1] = BYTE(ch >> 8);
        }
        caps->dwLineNameSize = nameBytes;
        caps->dwLineNameOffset = kDevCapsFixedSize;
        caps->dwUsedSize = caps->dwNeededSize;
    }
    return 0;
}

LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes,
              const LINECALLPARAMS* callParams) {
    (void)mediaModes;  // only monitoring and owning voice calls
    (void)callParams;
    if (LONG rc = CheckLineDevice(lineApp, deviceId, apiVersion, extVersion)) return rc;
    if (!line) return LINEERR_INVALPOINTER;
    constexpr DWORD kPrivileges =
        LINECALLPRIVILEGE_NONE | LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER;
    if (privileges == 0 || (privileges & ~kPrivileges) ||
        ((privileges & LINECALLPRIVILEGE_NONE) && privileges != LINECALLPRIVILEGE_NONE))
        return LINEERR_INVALPRIVSELECT;
    *line = Lines().Add(OpenLine{lineApp, deviceId, callbackInstance});
    return 0;
}

LONG lineClose(HLINE line) {
    return Lines().Remove(line) ? 0 : LINEERR_INVALLINEHANDLE;
}

LONG lineForward(HLINE line, DWORD allAddresses, DWORD addressId,
                 const LINEFORWARDLIST* forwardList, DWORD numRingsNoAnswer, LPHCALL consultCall,
                 const LINECALLPARAMS* callParams) {
    (void)numRingsNoAnswer;  // only unconditional forwarding, which never rings
    (void)callParams;
    std::optional<OpenLine> found = Lines().Find(line);
    if (!found) return LINEERR_INVALLINEHANDLE;
    const OpenLine open = *found;
    // The cellular line has one address.
    if (!allAddresses && addressId != 0) return LINEERR_INVALADDRESSID;
    if (!consultCall) return LINEERR_INVALPOINTER;
    std::u16string destination;
    if (forwardList)
        if (LONG rc = ParseForwardList(forwardList, destination); rc != 0) return rc;
    *consultCall = 0;  // forwarding on this network never needs a consultation call

    LONG request = 0;
    {
        std::lock_guard lock(g_requestMutex);
        request = g_nextRequest++;
        if (g_nextRequest <= 0) g_nextRequest = 1;
    }
    auto reply = platform::CallHost(hw::proto::LineForwardSet{open.device, destination});
    LONG result = !reply               ? LINEERR_OPERATIONFAILED
                  : reply->status != 0 ? LINEERR_OPERATIONFAILED
                                       : 0;
    Deliver(open.app, Callback{line, LINE_REPLY, open.instance, DWORD_PTR(request),
                               DWORD_PTR(DWORD(result)), 0});
    return request;
}

// No call is ever handed to an application here (forwarding needs none), so
// every call handle an application gives is unknown.
LONG lineDrop(HCALL call, LPCSTR userUserInfo, DWORD size) {
    (void)call;
    if (!userUserInfo && size != 0) return LINEERR_INVALPOINTER;
    return LINEERR_INVALCALLHANDLE;
}

LONG lineDeallocateCall(HCALL call) {
    (void)call;
    return LINEERR_INVALCALLHANDLE;
}
