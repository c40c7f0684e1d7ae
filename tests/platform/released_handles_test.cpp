// Handles given back: a program may close a handle twice or use one it has
// closed, and each kind of handle the platform hands out answers both with its
// own error, without reading the object the handle named. (Built with the
// sanitizers, a read of the freed object stops the test.)
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "notify_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// A handle of any kind, as a number.
using Handle = std::uintptr_t;
// What a call answered: 0 for success, else its error: the HRESULT or line
// error it returned, or the last error after a failure it reported as FALSE.
using Result = std::int64_t;

// Turns a BOOL-style success into 0 and a failure into the last error. The loop clears the last
// error before each second call, so an earlier error is not read here.
Result LastErrorUnless(bool ok) {
    return ok ? 0 : Result(GetLastError());
}

// Pointer handle types need reinterpret_cast, while integer ones such as HLINE take a plain
// conversion. if constexpr instantiates only the branch that compiles for H.
template <class H>
H As(Handle h) {
    if constexpr (std::is_pointer_v<H>)
        return reinterpret_cast<H>(h);
    else
        return H(h);
}

// This is the inverse of As, so rows for pointer and integer handles both fit the one Handle type.
template <class H>
Handle Of(H h) {
    if constexpr (std::is_pointer_v<H>)
        return reinterpret_cast<Handle>(h);
    else
        return Handle(h);
}

// One row per kind of handle. open must return a live handle that is neither 0 nor
// INVALID_HANDLE_VALUE, close must answer 0 the first time, and released is the answer to both a
// second close and any use afterwards.
struct Kind {
    const char* name;
    std::function<Handle()> open;
    std::function<Result(Handle)> close;
    // A call that needs a live handle; empty when the kind has none but closing.
    std::function<Result(Handle)> use;
    // What closing again and using answer once the handle is closed.
    Result released;
};

// The line callback ignores every event, because the lines are opened only so that there are
// handles to release.
void IgnoreCallback(DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

// EXPECT_EQ is used instead of ASSERT_EQ because gtest's ASSERT macros can only appear in
// functions returning void. On failure the function returns 0, which the callers' ASSERT_NE then
// catches.
HLINEAPP InitializeLines() {
    HLINEAPP app = 0;
    DWORD devices = 0, version = 0x20000;
    LINEINITIALIZEEXPARAMS params{};
    params.dwTotalSize = sizeof params;
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    EXPECT_EQ(lineInitializeEx(&app, nullptr, IgnoreCallback, nullptr, &devices, &version, &params),
              0);
    return app;
}

// Every event is passed on, so the hook exists only to have a handle to unhook.
LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ReleasedHandlesTest : public ::testing::Test {
protected:
    // The window receives the registry notification row's messages, and lineApp owns the lines
    // that the "line" row opens. Both must live through the whole table.
    void SetUp() override {
        device = std::make_unique<TestDevice>();
        device->StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ReleasedHandlesWatcher";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        lineApp = InitializeLines();
        ASSERT_NE(lineApp, 0u);
    }
    // Teardown runs in the reverse order of SetUp.
    void TearDown() override {
        lineShutdown(lineApp);
        DestroyWindow(window);
    }

    std::unique_ptr<TestDevice> device;
    HWND window = nullptr;
    HLINEAPP lineApp = 0;  // the application of the lines the table opens
};

TEST_F(ReleasedHandlesTest, ClosingAgainAndUsingAfterClosingFailWithTheKindsError) {
    // The "line" and "registry notification" rows capture the fixture by reference. The "line
    // application" row makes and shuts down an application of its own, separate from lineApp.
    const Kind kinds[] = {
        {"SIM session",
         [] {
             HSIM sim = nullptr;
             EXPECT_EQ(SimInitialize(0, nullptr, 0, &sim), S_OK);
             return Of(sim);
         },
         [](Handle h) { return Result(SimDeinitialize(As<HSIM>(h))); },
         [](Handle h) {
             DWORD tries = 0;
             return Result(SimGetPinTriesLeft(As<HSIM>(h), &tries));
         },
         E_INVALIDARG},
        {"SMS handle",
         [] {
             SMS_HANDLE sms = 0;
             EXPECT_EQ(SmsOpen(u"Microsoft Text SMS Protocol", SMS_MODE_SEND, &sms, nullptr), S_OK);
             return Of(sms);
         },
         [](Handle h) { return Result(SmsClose(As<SMS_HANDLE>(h))); },
         [](Handle h) {
             // All other arguments are null, so the expected SMS_E_INVALIDHANDLE shows that the
             // handle is checked before any argument.
             return Result(SmsSendMessage(As<SMS_HANDLE>(h), nullptr, nullptr, nullptr, nullptr, 0,
                                          nullptr, 0, SMSDE_OPTIMAL, 0, nullptr));
         },
         SMS_E_INVALIDHANDLE},
        {"line application", [] { return Of(InitializeLines()); },
         [](Handle h) { return Result(lineShutdown(As<HLINEAPP>(h))); },
         [](Handle h) {
             DWORD version = 0;
             LINEEXTENSIONID extension{};
             return Result(lineNegotiateAPIVersion(As<HLINEAPP>(h), 0, 0x10004, 0x20000, &version,
                                                   &extension));
         },
         LINEERR_INVALAPPHANDLE},
        {"line",
         [&] {
             HLINE line = 0;
             EXPECT_EQ(
                 lineOpen(lineApp, 0, &line, 0x20000, 0, 0, LINECALLPRIVILEGE_MONITOR, 0, nullptr),
                 0);
             return Of(line);
         },
         [](Handle h) { return Result(lineClose(As<HLINE>(h))); },
         [](Handle h) {
             HCALL consult = 0;
             return Result(lineForward(As<HLINE>(h), TRUE, 0, nullptr, 0, &consult, nullptr));
         },
         LINEERR_INVALLINEHANDLE},
        {"registry key",
         [] {
             HKEY key = nullptr;
             EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Released", 0, nullptr, 0, 0, nullptr,
                                       &key, nullptr),
                       ERROR_SUCCESS);
             return Of(key);
         },
         [](Handle h) { return Result(RegCloseKey(As<HKEY>(h))); },
         [](Handle h) {
             DWORD value = 1;
             return Result(RegSetValueExW(As<HKEY>(h), u"Value", 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&value), sizeof value));
         },
         ERROR_INVALID_HANDLE},
        {"registry notification",
         [&] {
             HREGNOTIFY notify = nullptr;
             EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", window,
                                            WM_USER, 0, nullptr, &notify),
                       S_OK);
             return Of(notify);
         },
         [](Handle h) { return Result(RegistryCloseNotification(As<HREGNOTIFY>(h))); }, nullptr,
         HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE)},
        {"timed notification",
         [] {
             return Of(hw::test::SetPeriod(u"\\Windows\\nothing.exe", u"",
                                           hw::test::DeviceLocalIn(3'600'000)));
         },
         [](Handle h) { return LastErrorUnless(CeClearUserNotification(As<HANDLE>(h))); },
         [](Handle h) {
             DWORD needed = 0;
             return LastErrorUnless(CeGetUserNotification(As<HANDLE>(h), 0, &needed, nullptr));
         },
         ERROR_INVALID_HANDLE},
        {"keyboard hook", [] { return Of(SetWindowsHookExW(WH_KEYBOARD_LL, KeyHook, nullptr, 0)); },
         [](Handle h) { return LastErrorUnless(UnhookWindowsHookEx(As<HHOOK>(h))); }, nullptr,
         ERROR_INVALID_HANDLE},
        {"find handle",
         [] {
             WIN32_FIND_DATAW data{};
             return Of(FindFirstFileW(u"\\Windows\\*", &data));
         },
         [](Handle h) { return LastErrorUnless(FindClose(As<HANDLE>(h))); },
         [](Handle h) {
             WIN32_FIND_DATAW data{};
             return LastErrorUnless(FindNextFileW(As<HANDLE>(h), &data));
         },
         ERROR_INVALID_HANDLE},
        {"mutex", [] { return Of(CreateMutexW(nullptr, FALSE, nullptr)); },
         [](Handle h) { return LastErrorUnless(CloseHandle(As<HANDLE>(h))); },
         [](Handle h) {
             // WaitForSingleObject signals an error by returning WAIT_FAILED instead of FALSE, so
             // the comparison turns it into the bool that LastErrorUnless takes.
             return LastErrorUnless(WaitForSingleObject(As<HANDLE>(h), 0) != WAIT_FAILED);
         },
         ERROR_INVALID_HANDLE},
        {"menu", [] { return Of(CreatePopupMenu()); },
         [](Handle h) { return LastErrorUnless(DestroyMenu(As<HMENU>(h))); },
         [](Handle h) { return LastErrorUnless(AppendMenuW(As<HMENU>(h), MF_STRING, 1, u"Item")); },
         ERROR_INVALID_MENU_HANDLE},
        {"drawing object", [] { return Of(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))); },
         [](Handle h) { return LastErrorUnless(DeleteObject(As<HGDIOBJ>(h))); },
         [](Handle h) {
             LOGPEN pen{};
             // GetObjectW returns 0 on failure, which is tested the same way.
             return LastErrorUnless(GetObjectW(As<HGDIOBJ>(h), sizeof pen, &pen) != 0);
         },
         ERROR_INVALID_HANDLE},
        {"memory DC", [] { return Of(CreateCompatibleDC(nullptr)); },
         [](Handle h) { return LastErrorUnless(DeleteDC(As<HDC>(h))); },
         [](Handle h) {
             // SelectObject returns null when the DC is gone.
             return LastErrorUnless(SelectObject(As<HDC>(h), GetStockObject(BLACK_PEN)) != nullptr);
         },
         ERROR_INVALID_HANDLE},
    };
    for (const Kind& kind : kinds) {
        // Labels any failure inside the loop with the kind's name.
        SCOPED_TRACE(kind.name);
        Handle h = kind.open();
        ASSERT_NE(h, 0u);
        // FindFirstFileW reports failure as INVALID_HANDLE_VALUE and not as 0, so both values are
        // refused.
        ASSERT_NE(h, Of(INVALID_HANDLE_VALUE));
        EXPECT_EQ(kind.close(h), 0);
        // For the kinds reported through LastErrorUnless, clearing the last error first keeps the
        // first close's state from leaking into the second answer.
        SetLastError(0);
        EXPECT_EQ(kind.close(h), kind.released) << "closed twice";
        // Kinds whose use is empty are checked only for closing twice.
        if (kind.use) {
            SetLastError(0);
            EXPECT_EQ(kind.use(h), kind.released) << "used after closing";
        }
    }
}

}  // namespace
