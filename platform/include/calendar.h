// The calendar's object model: a small COM surface over the device's calendar.
// A program initialises COM on its thread, creates the application object by its
// class id, logs on, opens the calendar folder and walks its appointments, their
// recurrence patterns and exceptions. Every object is reference counted; each
// pointer handed out carries one reference that the receiver releases.
//
// The interfaces are abstract classes whose virtual methods stand in the slot
// order of the platform's own interfaces: IUnknown's three, IDispatch's four,
// then the interface's own methods. Only the methods programs on this device
// call are declared; where the platform has further methods between them, the
// declared ones keep their relative order, and the binary layout only has to
// agree within our own build. Times are OLE automation dates in local time.
#pragma once

#include "kernel.h"
#include "wintypes.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFCLSID = const CLSID&;
using REFIID = const IID&;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

using BSTR = WCHAR*;
using VARIANT_BOOL = SHORT;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))
using DISPID = LONG;

#ifndef E_POINTER
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#endif
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0u))

// CoInitializeEx's threading model: the device, like the phone, has only the
// multithreaded one.
#define COINIT_MULTITHREADED 0x0

#define CLSCTX_INPROC_SERVER 0x1

// The calendar folder's number for GetDefaultFolder.
#define olFolderCalendar 9

// IDispatch's own parameter types; nothing on the device asks an object for its
// type information, so they stay opaque here.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, WCHAR** names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct ICalendarAppointment;

// One changed or deleted occurrence of a recurring appointment.
struct ICalendarException : IDispatch {
    // The occurrence as changed; fails with E_FAIL for a deleted occurrence.
    virtual HRESULT get_AppointmentItem(ICalendarAppointment** appointment) = 0;

protected:
    ~ICalendarException() = default;
};

struct ICalendarExceptions : IDispatch {
    virtual HRESULT get_Count(int* count) = 0;
    // 1-based, in the order of the occurrences' original starts.
    virtual HRESULT Item(int index, ICalendarException** exception) = 0;

protected:
    ~ICalendarExceptions() = default;
};

struct ICalendarRecurrence : IDispatch {
    virtual HRESULT get_Exceptions(ICalendarExceptions** exceptions) = 0;
    // The occurrence the series starts at `start` (to the minute), as changed by
    // its exception; when none starts then, the occurrence of that local day
    // whose original start lies nearest, so that a series kept in UTC or another
    // zone is found at its first occurrence's time of day after a change of the
    // clocks. E_FAIL when the day has none or the one at `start` was deleted.
    virtual HRESULT GetOccurrence(DATE start, ICalendarAppointment** occurrence) = 0;

protected:
    ~ICalendarRecurrence() = default;
};

struct ICalendarAppointment : IDispatch {
    virtual HRESULT GetRecurrencePattern(ICalendarRecurrence** pattern) = 0;
    virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
    // A string from SysAllocString that the caller frees with SysFreeString.
    virtual HRESULT get_Subject(BSTR* subject) = 0;
    virtual HRESULT get_Start(DATE* start) = 0;
    virtual HRESULT get_End(DATE* end) = 0;

protected:
    ~ICalendarAppointment() = default;
};

// The appointments of a folder as they stood when the folder handed it out.
struct ICalendarItems : IDispatch {
    virtual HRESULT get_Count(int* count) = 0;
    // 1-based; the item is an appointment: QueryInterface for its interface.
    virtual HRESULT Item(int index, IDispatch** item) = 0;

protected:
    ~ICalendarItems() = default;
};

struct ICalendarFolder : IDispatch {
    virtual HRESULT get_Items(ICalendarItems** items) = 0;
    // This device's own addition: the appointments as get_Items hands them
    // out, together with every recurring one's occurrences of the local day of
    // `day`, fetched at once. A pattern's GetOccurrence for a time on that day
    // then answers without asking the calendar again, as it would have
    // answered then; for a time on another day it asks as always. A scan of a
    // day over many series costs a request or two instead of one a series.
    virtual HRESULT GetItemsOfDay(DATE day, ICalendarItems** items) = 0;

protected:
    ~ICalendarFolder() = default;
};

struct ICalendarApp : IDispatch {
    // `window` is the parent for any logon dialog; the device shows none.
    virtual HRESULT Logon(LONG window) = 0;
    virtual HRESULT Logoff() = 0;
    virtual HRESULT GetDefaultFolder(int folder, ICalendarFolder** result) = 0;

protected:
    ~ICalendarApp() = default;
};

// The application object's class and its interface.
inline constexpr CLSID CLSID_CalendarApp = {
    0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
inline constexpr IID IID_ICalendarApp = {
    0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// The other interfaces' ids are this build's own.
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ICalendarAppointment = {
    0x8D2F6A10, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};
inline constexpr IID IID_ICalendarFolder = {
    0x8D2F6A11, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};
inline constexpr IID IID_ICalendarItems = {
    0x8D2F6A12, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};
inline constexpr IID IID_ICalendarRecurrence = {
    0x8D2F6A13, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};
inline constexpr IID IID_ICalendarExceptions = {
    0x8D2F6A14, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};
inline constexpr IID IID_ICalendarException = {
    0x8D2F6A15, 0x5C31, 0x4E0B, {0x9A, 0x41, 0x48, 0x57, 0x57, 0x41, 0x52, 0x01}};

// COM on the calling thread: each successful CoInitializeEx (S_OK the first
// time, S_FALSE after) is matched by one CoUninitialize.
HRESULT CoInitializeEx(LPVOID reserved, DWORD model);
void CoUninitialize();
// Creates an object of a class this device knows (the calendar application).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         LPVOID* object);

// Length-prefixed strings: SysAllocString copies a NUL-terminated text;
// SysFreeString takes nullptr too.
BSTR SysAllocString(const WCHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
