// The telephony line service: line devices (the phone's "Cellular Line"),
// opening a line, and unconditional call forwarding.
//
// An application gets its line messages through one callback. With the
// hidden-window option the callback runs on the thread that initialised the
// service, from its message loop: the service posts to a hidden window of that
// thread, so a thread that does not dispatch messages hears nothing, and what
// is still queued when the application shuts down is never delivered.
//
// Results are 0 for success, a positive request id for a request that answers
// later (with LINE_REPLY), or one of the negative LINEERR_ values.
#pragma once

#include "wintypes.h"

using HLINEAPP = DWORD;
using HLINE = DWORD;
using HCALL = DWORD;
using LPHLINEAPP = HLINEAPP*;
using LPHLINE = HLINE*;
using LPHCALL = HCALL*;

using LINECALLBACK = void (*)(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2, DWORD_PTR param3);

// Line messages.
#define LINE_CALLSTATE 2
#define LINE_REPLY 12
#define LINE_CREATE 19

#define LINECALLSTATE_IDLE 0x00000001
#define LINECALLSTATE_OFFERING 0x00000002
#define LINECALLSTATE_DISCONNECTED 0x00004000

#define LINECALLPRIVILEGE_NONE 0x00000001
#define LINECALLPRIVILEGE_MONITOR 0x00000002
#define LINECALLPRIVILEGE_OWNER 0x00000004

#define LINEFORWARDMODE_UNCOND 0x00000001

#define LINEINITIALIZEEXOPTION_USEHIDDENWINDOW 0x00000001
#define LINEINITIALIZEEXOPTION_USEEVENT 0x00000002
#define LINEINITIALIZEEXOPTION_USECOMPLETIONPORT 0x00000003

#define LINEBEARERMODE_VOICE 0x00000001
#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004
#define STRINGFORMAT_UNICODE 0x00000002

// The API versions this service speaks, and the extension version of its lines.
#define TAPI_LOWEST_API_VERSION 0x00010004
#define TAPI_CURRENT_VERSION 0x00020000
#define TAPI_LINE_EXT_VERSION 0x00010000

#define LINEERR_BADDEVICEID (static_cast<LONG>(0x80000002u))
#define LINEERR_INCOMPATIBLEAPIVERSION (static_cast<LONG>(0x8000000Cu))
#define LINEERR_INCOMPATIBLEEXTVERSION (static_cast<LONG>(0x8000000Du))
#define LINEERR_INVALADDRESSID (static_cast<LONG>(0x80000016u))
#define LINEERR_INVALAPPHANDLE (static_cast<LONG>(0x80000015u))
#define LINEERR_INVALCALLHANDLE (static_cast<LONG>(0x80000018u))
#define LINEERR_INVALLINEHANDLE (static_cast<LONG>(0x8000002Bu))
#define LINEERR_INVALPARAM (static_cast<LONG>(0x80000032u))
#define LINEERR_INVALPOINTER (static_cast<LONG>(0x80000035u))
#define LINEERR_INVALPRIVSELECT (static_cast<LONG>(0x80000036u))
#define LINEERR_NODEVICE (static_cast<LONG>(0x80000042u))
#define LINEERR_OPERATIONFAILED (static_cast<LONG>(0x80000048u))
#define LINEERR_OPERATIONUNAVAIL (static_cast<LONG>(0x80000049u))
#define LINEERR_STRUCTURETOOSMALL (static_cast<LONG>(0x8000004Du))
#define LINEERR_REINIT (static_cast<LONG>(0x80000052u))

// 24 bytes, as the phone's programs fill it in. The event and completion-port
// options are not offered here, so their handle field is never read.
struct LINEINITIALIZEEXPARAMS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwOptions;
    DWORD dwHandle;
    DWORD dwCompletionKey;
};
static_assert(sizeof(LINEINITIALIZEEXPARAMS) == 24);
using LPLINEINITIALIZEEXPARAMS = LINEINITIALIZEEXPARAMS*;

struct LINEEXTENSIONID {
    DWORD dwExtensionID0;
    DWORD dwExtensionID1;
    DWORD dwExtensionID2;
    DWORD dwExtensionID3;
};
using LPLINEEXTENSIONID = LINEEXTENSIONID*;

// A line device's capabilities: a fixed part of 292 bytes followed by its
// variable part (the line name), which the offsets count from the start of the
// structure. A caller whose dwTotalSize is too small for the variable part gets
// the fixed part with dwNeededSize set, and calls again with that much room.
struct LINEDEVCAPS {
    DWORD dwTotalSize;
    DWORD dwNeededSize;
    DWORD dwUsedSize;
    DWORD dwProviderInfoSize;
    DWORD dwProviderInfoOffset;
    DWORD dwSwitchInfoSize;
    DWORD dwSwitchInfoOffset;
    DWORD dwPermanentLineID;
    DWORD dwLineNameSize;
    DWORD dwLineNameOffset;
    DWORD dwStringFormat;
    DWORD dwAddressModes;
    DWORD dwNumAddresses;
    DWORD dwBearerModes;
    DWORD dwMaxRate;
    DWORD dwMediaModes;
    BYTE reserved[228];  // capabilities nothing here reads
};
static_assert(sizeof(LINEDEVCAPS) == 292);
using LPLINEDEVCAPS = LINEDEVCAPS*;

// One forwarding instruction; its addresses live in the list's variable part.
struct LINEFORWARD {
    DWORD dwForwardMode;
    DWORD dwCallerAddressSize;
    DWORD dwCallerAddressOffset;
    DWORD dwDestCountryCode;
    DWORD dwDestAddressSize;
    DWORD dwDestAddressOffset;
};
static_assert(sizeof(LINEFORWARD) == 24);

// A forward list: its total size, its entries, then the address texts (UTF-16
// with their terminating zero) at offsets from the start of the list.
struct LINEFORWARDLIST {
    DWORD dwTotalSize;
    DWORD dwNumEntries;
    LINEFORWARD ForwardList[1];
};
static_assert(sizeof(LINEFORWARDLIST) == 32);
using LPLINEFORWARDLIST = LINEFORWARDLIST*;

struct LINECALLPARAMS;  // call parameters; no request here takes any

LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE instance, LINECALLBACK callback,
                      LPCWSTR friendlyAppName, LPDWORD numDevs, LPDWORD apiVersion,
                      LPLINEINITIALIZEEXPARAMS params);
LONG lineShutdown(HLINEAPP lineApp);
LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion,
                             DWORD apiHighVersion, LPDWORD apiVersion,
                             LPLINEEXTENSIONID extensionId);
LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion,
                             DWORD extLowVersion, DWORD extHighVersion, LPDWORD extVersion);
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                    LPLINEDEVCAPS lineDevCaps);
LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes,
              const LINECALLPARAMS* callParams);
LONG lineClose(HLINE line);
// Sets (a list) or cancels (no list) forwarding; answers with a request id and
// delivers the result later as LINE_REPLY.
LONG lineForward(HLINE line, DWORD allAddresses, DWORD addressId,
                 const LINEFORWARDLIST* forwardList, DWORD numRingsNoAnswer, LPHCALL consultCall,
                 const LINECALLPARAMS* callParams);
LONG lineDrop(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG lineDeallocateCall(HCALL call);
