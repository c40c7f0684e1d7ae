// Windows and messages within a program and between programs: creation and
// destruction, the window tree, finding windows, posting and sending across
// processes, the order in which a thread receives its messages, and timers on
// the device clock.
#include "windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"

namespace {

using hw::test::Delivery;
using hw::test::MatchesSequence;
using hw::test::TestDevice;

// Records what the windows of class "Recorder" receive.
hw::test::MessageRecorder* g_recorder = nullptr;
// A per-test answer tried before default handling; -2 means "not handled" and sends the message on
// to DefWindowProcW. TearDown resets it.
LRESULT (*g_answer)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_recorder) g_recorder->Record(hwnd, msg, wParam, lParam);
    if (g_answer) {
        LRESULT r = g_answer(hwnd, msg, wParam, lParam);
        if (r != -2) return r;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        // Installed under the Windows directory so StartProbe can launch it by the bare name
        // "probe.exe".
        device.Install("probe", "\\Windows\\probe.exe");
        WNDCLASSW wc{};
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = u"Recorder";
        UnregisterClassW(u"Recorder", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        // Text queries are dropped so the tests' own GetWindowTextW calls never show up in
        // expected sequences.
        recorder.Ignore({WM_GETTEXT, WM_GETTEXTLENGTH});
        g_recorder = &recorder;
    }
    void TearDown() override {
        g_recorder = nullptr;
        g_answer = nullptr;
    }

    // `id` goes in the HMENU slot, which a child takes as its control id.
    HWND Make(LPCWSTR title, DWORD style = 0, HWND parent = nullptr, int id = 0) {
        return CreateWindowExW(0, u"Recorder", title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr,
                               nullptr);
    }
    // The command line is copied because CreateProcessW takes a writable buffer; the thread handle
    // is closed here and the caller must close the process handle.
    HANDLE StartProbe(const std::u16string& args) {
        std::u16string line = args;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info));
        CloseHandle(info.hThread);
        return info.hProcess;
    }
    // Waits until the program's window of `className` exists.
    HWND WaitForWindow(LPCWSTR className) {
        // Up to 2000 tries 2 ms apart, about four seconds, then null.
        for (int i = 0; i < 2000; ++i) {
            if (HWND hwnd = FindWindowW(className, nullptr)) return hwnd;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }
    // Reads what the probe wrote under HKCU\Probe; a missing value reads as 0, because the call's
    // result is ignored and `v` starts at 0.
    DWORD ProbeDword(LPCWSTR name) {
        DWORD v = 0;
        RegistryGetDWORD(HKEY_CURRENT_USER, u"Probe", name, &v);
        return v;
    }
    // One pass only, with no waiting.
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    // A visible top-level window `top` with its visible child `child`: their
    // creation messages came in order, and destroying `top` destroys both,
    // parent first. The phone sends no non-client messages, so WM_CREATE comes
    // first and nothing after WM_DESTROY.
    void ExpectMadeAndDestroyed(HWND top, HWND child) {
        recorder.Label(top, "top");
        recorder.Label(child, "child");
        // Only top is activated and focused; the child is created and shown and takes neither.
        EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_CREATE, "top"},
                                                          {WM_SHOWWINDOW, "top"},
                                                          {WM_ACTIVATE, "top", WA_ACTIVE},
                                                          {WM_SETFOCUS, "top"},
                                                          {WM_CREATE, "child"},
                                                          {WM_SHOWWINDOW, "child"}}));
        recorder.Clear();
        EXPECT_TRUE(DestroyWindow(top));
        // Going, it gives up the foreground and the focus first.
        EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_ACTIVATE, "top", WA_INACTIVE},
                                                          {WM_KILLFOCUS, "top"},
                                                          {WM_DESTROY, "top"},
                                                          {WM_DESTROY, "child"}}));
        // Destroying the parent took the child with it.
        EXPECT_FALSE(IsWindow(top));
        EXPECT_FALSE(IsWindow(child));
    }

    TestDevice device;
    hw::test::MessageRecorder recorder;
};

TEST_F(WindowsTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Make(u"Top", WS_VISIBLE);
    ASSERT_NE(top, nullptr);
    HWND child = Make(u"Child", WS_CHILD | WS_VISIBLE, top, 7);
    ASSERT_NE(child, nullptr);
    ExpectMadeAndDestroyed(top, child);
    // A window already destroyed cannot be destroyed again.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowsTest, CreateRefusedByTheWindowFails) {
    // -1 from WM_CREATE refuses the window; -2 leaves every other message to default handling.
    g_answer = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_CREATE ? -1 : -2; };
    EXPECT_EQ(Make(u"No"), nullptr);
    // Even a refused window gets WM_DESTROY, and afterwards no window of the class can be found.
    EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_CREATE}, {WM_DESTROY}}));
    EXPECT_EQ(FindWindowW(u"Recorder", nullptr), nullptr);
    EXPECT_EQ(
        CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

// A procedure that answers 0 to every message it does not handle, with no
// default handling at all, is made and destroyed like any other.
TEST_F(WindowsTest, AWindowThatAnswersZeroToEverythingIsMade) {
    // Returning 0 to WM_CREATE lets creation go on, so the window comes out as with default
    // handling.
    g_answer = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    HWND top = Make(u"Silent", WS_VISIBLE);
    ASSERT_NE(top, nullptr) << GetLastError();
    HWND child = Make(u"Silent child", WS_CHILD | WS_VISIBLE, top, 9);
    ASSERT_NE(child, nullptr) << GetLastError();
    EXPECT_EQ(GetDlgItem(top, 9), child);
    ExpectMadeAndDestroyed(top, child);
}

TEST_F(WindowsTest, TreeQueriesFindTextClassAndSiblings) {
    HWND dialog = Make(u"Enter PIN", WS_VISIBLE);
    HWND label = Make(u"PIN:", WS_CHILD, dialog, 1);
    HWND edit = Make(u"", WS_CHILD, dialog, 2);
    // Children are kept in the order they were made.
    EXPECT_EQ(GetWindow(dialog, GW_CHILD), label) << "the first control made is the first child";
    EXPECT_EQ(GetWindow(label, GW_HWNDNEXT), edit);
    EXPECT_EQ(GetWindow(edit, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(edit), dialog);
    // Class names match regardless of case, and so do property names below.
    EXPECT_EQ(FindWindowW(u"RECORDER", nullptr), dialog);
    EXPECT_EQ(FindWindowW(nullptr, u"Enter PIN"), dialog);
    EXPECT_EQ(FindWindowW(u"Recorder", u"Other"), nullptr);
    WCHAR text[32];
    // The count of copied characters leaves out the terminator.
    EXPECT_EQ(GetWindowTextW(label, text, 32), 4);
    EXPECT_EQ(std::u16string(text), u"PIN:");
    EXPECT_EQ(GetClassNameW(edit, text, 32), 8);
    EXPECT_EQ(std::u16string(text), u"Recorder");
    EXPECT_TRUE(SetPropW(dialog, u"bFocused", reinterpret_cast<HANDLE>(1)));
    EXPECT_EQ(GetPropW(dialog, u"bfocused"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(RemovePropW(dialog, u"bFocused"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetPropW(dialog, u"bFocused"), nullptr);

    // Counts each top-level window the enumeration reports; label and edit, being children, are
    // not among them.
    int count = 0;
    EnumWindows(
        [](HWND, LPARAM p) -> BOOL {
            ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1) << "only top-level windows";
    DestroyWindow(dialog);
}

TEST_F(WindowsTest, AnotherProgramsWindowIsFoundPostedToSentToRenamedAndMoved) {
    // The probe makes a window of class "Hushwarden" titled by the last word, as the listing test
    // below shows.
    HANDLE program = StartProbe(u"window Hushwarden Main");
    HWND main = WaitForWindow(u"Hushwarden");
    ASSERT_NE(main, nullptr);

    // The probe stores the wParam of WM_APP as Probe\Posted; the loop polls for up to about two
    // seconds.
    ASSERT_TRUE(PostMessageW(main, WM_APP, 1234, 0));
    for (int i = 0; i < 1000 && ProbeDword(u"Posted") != 1234; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ProbeDword(u"Posted"), 1234u);

    // The probe answers WM_APP + 1 with twice wParam: 21 gives 42.
    EXPECT_EQ(SendMessageW(main, WM_APP + 1, 21, 0), 42);
    EXPECT_TRUE(SetWindowTextW(main, u"Renamed"));
    WCHAR text[32];
    EXPECT_EQ(GetWindowTextW(main, text, 32), 7);
    EXPECT_EQ(std::u16string(text), u"Renamed");
    // A 4-character buffer takes 3 characters and the terminator, and 3 is returned.
    EXPECT_EQ(SendMessageW(main, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_EQ(std::u16string(text), u"Ren");
    WCHAR seen[32];
    // The probe saved its new text, so the rename reached its window procedure and not only the
    // host.
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Probe", u"Text", seen, 32), S_OK);
    EXPECT_EQ(std::u16string(seen), u"Renamed");

    // Moved by its own program, it is seen where it is now, every time.
    RECT place{};
    for (auto [x, y] : {std::pair{10, 20}, std::pair{30, 50}}) {
        // WM_APP + 4 has the probe move its window to x,y; the send returns only after it has done
        // so, so the rectangle read right after must already be the new one, 100 by 80.
        SendMessageW(main, WM_APP + 4, WPARAM(x), LPARAM(y));
        ASSERT_TRUE(GetWindowRect(main, &place));
        EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
                  (std::vector<LONG>{x, y, x + 100, y + 80}));
    }

    // The handle with its lowest bit set, as the shell uses it.
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(main) | 1)));
    EXPECT_EQ(GetForegroundWindow(), main);

    ASSERT_TRUE(PostMessageW(main, WM_CLOSE, 0, 0));
    // WM_CLOSE ends the probe; the wait allows ten seconds.
    ASSERT_EQ(WaitForSingleObject(program, 10000), WAIT_OBJECT_0);
    CloseHandle(program);
    EXPECT_FALSE(IsWindow(main));
    // Once the window is gone, posting to its handle fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(PostMessageW(main, WM_APP, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowsTest, SendToADeadProgramReturnsAndToAHungOneTimesOut) {
    HANDLE program = StartProbe(u"window Doomed x");
    HWND doomed = WaitForWindow(u"Doomed");
    ASSERT_NE(doomed, nullptr);
    // The process is killed and waited for before the send, so the window's owner is surely gone.
    TerminateProcess(program, 1);
    WaitForSingleObject(program, 10000);
    CloseHandle(program);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageW(doomed, WM_APP + 1, 1, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // The "hang" probe makes its window and then stops answering, so the send can only end by the
    // timeout, no sooner than HW_SEND_TIMEOUT_MS.
    HANDLE hung = StartProbe(u"hang Hung");
    HWND window = WaitForWindow(u"Hung");
    ASSERT_NE(window, nullptr);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageW(window, WM_APP + 1, 1, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(HW_SEND_TIMEOUT_MS));
    TerminateProcess(hung, 0);
    CloseHandle(hung);
}

TEST_F(WindowsTest, ThreadTakesSentThenPostedThenTimerMessages) {
    HWND hwnd = Make(u"Order");
    ASSERT_NE(hwnd, nullptr);
    recorder.Clear();
    // A 1 ms timer, due long before the loop runs, yet expected last.
    SetTimer(hwnd, 1, 1, nullptr);
    PostMessageW(hwnd, WM_APP + 1, 0, 0);
    // Another thread posts and then sends; both go through the host.
    std::thread other([hwnd] {
        PostMessageW(hwnd, WM_APP + 2, 0, 0);
        SendMessageW(hwnd, WM_APP + 3, 0, 0);
    });
    // Expected order: the sent message first, then posted ones in posting order, this thread's
    // WM_APP + 1 before the other thread's WM_APP + 2, and the timer after all of them.
    Sleep(50);  // the timer is due, the post and the send are waiting
    MSG msg;
    while (recorder.Size() < 4 && GetMessageW(&msg, nullptr, 0, 0)) hw::test::Dispatch(msg);
    // The join returns once the send has been answered.
    other.join();
    KillTimer(hwnd, 1);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{.message = WM_APP + 3, .delivery = Delivery::Sent},
                                 {.message = WM_APP + 1, .delivery = Delivery::Posted},
                                 {.message = WM_APP + 2, .delivery = Delivery::Posted},
                                 {.message = WM_TIMER, .delivery = Delivery::Posted}}));
    DestroyWindow(hwnd);
}

// A window procedure can tell a message another thread sent from one its own
// thread sent or posted.
TEST_F(WindowsTest, InSendMessageTellsASendFromAnotherThread) {
    HWND hwnd = Make(u"Asked");
    ASSERT_NE(hwnd, nullptr);
    // WM_APP + 5 answers InSendMessage as 1 or 0; WM_APP + 6 puts InSendMessage into the quit
    // code, which the loop below reads from msg.wParam.
    g_answer = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_APP + 6) PostQuitMessage(InSendMessage() ? 1 : 0);
        return msg == WM_APP + 5 ? LRESULT(InSendMessage() ? 1 : 0) : -2;
    };
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 5, 0, 0), 0) << "a send within the thread";
    std::atomic<LRESULT> fromOther{-1};
    std::thread other([&] { fromOther = SendMessageW(hwnd, WM_APP + 5, 0, 0); });
    MSG msg;
    // Peeking answers the send; the other thread gives up on its own after its timeout.
    for (int i = 0; i < 2000 && fromOther < 0; ++i) {
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        Sleep(2);
    }
    other.join();
    EXPECT_EQ(fromOther, 1) << "a send from another thread";
    EXPECT_FALSE(InSendMessage()) << "outside the procedure";

    PostMessageW(hwnd, WM_APP + 6, 0, 0);
    // A fallback that quits with 2 after five seconds if WM_APP + 6 never arrives, so a 2 in
    // msg.wParam would mean the posted message was not seen.
    SetTimer(hwnd, 1, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(2); });
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    KillTimer(hwnd, 1);
    EXPECT_EQ(msg.wParam, 0u) << "a posted message";
    g_answer = nullptr;
    DestroyWindow(hwnd);
}

TEST_F(WindowsTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mine = Make(u"Mine");
    // Statics, because the thread's lambda and g_answer capture nothing.
    static std::atomic<HWND> theirs{nullptr};
    static HWND back = nullptr;
    back = mine;
    // WM_APP + 5 answers wParam + 1; WM_DESTROY posts quit on whichever thread owns the window,
    // which ends the other thread's loop.
    g_answer = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return msg == WM_APP + 5 ? LRESULT(wParam + 1) : -2;
    };
    std::thread other([] {
        theirs = CreateWindowExW(0, u"Recorder", u"Theirs", 0, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
        // Sends to the main thread's window while the main thread sends to ours.
        LRESULT r = SendMessageW(back, WM_APP + 5, 10, 0);
        EXPECT_EQ(r, 11);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);  // WM_CLOSE ends it
    });
    while (!theirs) Sleep(1);
    EXPECT_EQ(SendMessageW(theirs, WM_APP + 5, 1, 0), 2);
    // Default handling of WM_CLOSE destroys the window on its own thread, whose WM_DESTROY then
    // ends that thread's loop.
    PostMessageW(theirs, WM_CLOSE, 0, 0);
    other.join();
    EXPECT_FALSE(IsWindow(theirs));
    DestroyWindow(mine);
    Pump();  // takes the quit message that destroying our window posted
}

TEST_F(WindowsTest, TimersRunOnTheDeviceClock) {
    // Device clock at real speed, then sixty times faster.
    for (double rate : {1.0, 60.0}) {
        std::string out;
        ASSERT_EQ(device.Emuctl({"time", "rate", rate == 1.0 ? "1" : "60"}, &out), 0) << out;
        HWND hwnd = Make(u"Timed");
        // Static so the captureless lambda can count.
        static int ticks;
        ticks = 0;
        g_answer = [](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_TIMER) return -2;
            if (++ticks == 5) {
                KillTimer(h, 9);  // safe inside its own handler
                PostQuitMessage(0);
            }
            return 0;
        };
        // At rate 60 a 1.2 s device period is 20 ms of real time.
        UINT period = rate == 1.0 ? 20 : 1200;
        // A window timer returns its own id, 9.
        ASSERT_EQ(SetTimer(hwnd, 9, period, nullptr), 9u);
        DWORD before = GetTickCount();
        auto real = std::chrono::steady_clock::now();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        // GetTickCount follows the device clock: at rate 1 five 20 ms periods take about 100 ms;
        // at rate 60 five 1200 ms periods are 6 s of device time but about 100 ms of real time,
        // within the 2 s limit.
        DWORD elapsed = GetTickCount() - before;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - real).count();
        EXPECT_EQ(ticks, 5);
        EXPECT_GE(elapsed, 5 * period);
        EXPECT_LT(seconds, 2.0);
        // Takes any leftover message; the timer was already killed in the handler, so a second
        // KillTimer fails.
        Pump();
        EXPECT_FALSE(KillTimer(hwnd, 9));
        g_answer = nullptr;
        DestroyWindow(hwnd);
    }
}

}  // namespace

namespace {

TEST_F(WindowsTest, RegistryChangeByAnotherProgramPostsTheRegisteredMessage) {
    HWND hwnd = Make(u"Watcher");
    static LPARAM got;
    static int count;
    got = -1;
    count = 0;
    g_answer = [](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_USER + 1) return -2;
        EXPECT_EQ(wParam, 77u);
        got = lParam;
        ++count;
        PostQuitMessage(0);
        return 0;
    };
    // Mask 2 keeps only that bit of the value: Lock 1 masks to 0, Lock 3 masks to 2.
    NOTIFICATIONCONDITION condition{REG_CT_ANYCHANGE, 2, {}};
    condition.TargetValue.dw = 0;
    HREGNOTIFY notify = nullptr;
    // The message comes as WM_USER + 1 with wParam 77, and lParam carries the whole new value, 3
    // rather than the masked 2.
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", hwnd, WM_USER + 1,
                                   77, &condition, &notify),
              S_OK);
    std::string out;
    // Bit 1 outside the mask: no message. Then the key-lock bit: a message.
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKLM\\System\\State", "Lock", "dword", "1"}, &out), 0)
        << out;
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKLM\\System\\State", "Lock", "dword", "3"}, &out), 0)
        << out;
    // A five-second fallback quit in case no message comes.
    SetTimer(hwnd, 1, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(got, 3);

    EXPECT_EQ(RegistryCloseNotification(notify), S_OK);
    // A handle already closed is refused.
    EXPECT_NE(RegistryCloseNotification(notify), S_OK);
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKLM\\System\\State", "Lock", "dword", "0"}, &out), 0)
        << out;
    // Gives a late message time to arrive before the count is checked again.
    Sleep(50);
    Pump();
    EXPECT_EQ(count, 1) << "a closed notification posts nothing";
    g_answer = nullptr;
    DestroyWindow(hwnd);
}

}  // namespace

namespace {

TEST_F(WindowsTest, EmuctlListsWindowsAndPostsToThem) {
    HANDLE program = StartProbe(u"window Hushwarden Schedule");
    HWND main = WaitForWindow(u"Hushwarden");
    ASSERT_NE(main, nullptr);
    std::string out;
    // The listing shows the class and the quoted title.
    ASSERT_EQ(device.Emuctl({"windows"}, &out), 0) << out;
    EXPECT_NE(out.find("Hushwarden"), std::string::npos) << out;
    EXPECT_NE(out.find("\"Schedule\""), std::string::npos) << out;

    // A window named by class, the message given as a hex number and wParam 99, which the probe
    // records.
    ASSERT_EQ(device.Emuctl({"post", "Hushwarden", "0x8000", "99", "0"}, &out), 0) << out;
    for (int i = 0; i < 1000 && ProbeDword(u"Posted") != 99; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ProbeDword(u"Posted"), 99u);
    // An unknown class and an unknown message name both make the command fail.
    EXPECT_NE(device.Emuctl({"post", "NoSuchClass", "1", "0", "0"}, &out), 0);
    EXPECT_NE(out.find("no top-level window of class 'NoSuchClass'"), std::string::npos) << out;
    EXPECT_NE(device.Emuctl({"post", "Hushwarden", "WM_BOGUS", "0", "0"}, &out), 0);

    // The same window named by its handle in hex, with the message by name.
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(main)));
    ASSERT_EQ(device.Emuctl({"post", handle, "WM_CLOSE", "0", "0"}, &out), 0) << out;
    EXPECT_EQ(WaitForSingleObject(program, 10000), WAIT_OBJECT_0);
    CloseHandle(program);
}

}  // namespace

namespace {

TEST_F(WindowsTest, BroadcastReachesEveryProgramAndShowWindowWorksOnAnotherProgramsWindow) {
    HANDLE program = StartProbe(u"window Other x");
    HWND other = WaitForWindow(u"Other");
    ASSERT_NE(other, nullptr);
    HWND mine = Make(u"Mine");
    static int got;
    got = 0;
    g_answer = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg != WM_APP) return -2;
        got = int(wParam);
        return 0;
    };
    // The broadcast goes to this program's window, handled through g_answer, and to the probe's,
    // which records it; the loop pumps because our copy waits in our own queue.
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, WM_APP, 555, 0));
    for (int i = 0; i < 1000 && (got != 555 || ProbeDword(u"Posted") != 555); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, 555);
    EXPECT_EQ(ProbeDword(u"Posted"), 555u);

    EXPECT_TRUE(IsWindowVisible(other));
    // ShowWindow answers whether the window was visible before.
    EXPECT_TRUE(ShowWindow(other, SW_HIDE)) << "it was visible";
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_FALSE(ShowWindow(other, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(other));

    g_answer = nullptr;
    DestroyWindow(mine);
    PostMessageW(other, WM_CLOSE, 0, 0);
    WaitForSingleObject(program, 10000);
    CloseHandle(program);
}

// A window shown or hidden by another thread: the owning thread's own record
// of the window follows (its style, and whether it is painted), not only the host's.
TEST_F(WindowsTest, AWindowShownByAnotherThreadKnowsItOnItsOwnThread) {
    // Statics for the captureless lambdas; g_answer is installed before the window is published,
    // so the first WM_APP already has its answer.
    static std::atomic<HWND> window{nullptr};
    static std::atomic<int> seen{-1};
    window = nullptr;
    seen = -1;
    std::thread owner([this] {
        HWND hwnd = Make(u"Owned", WS_VISIBLE);
        g_answer = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_APP + 1) PostQuitMessage(0);
            if (msg != WM_APP) return -2;
            // The style is read on the owning thread, through that thread's record of the window.
            seen = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
            return 0;
        };
        window = hwnd;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        DestroyWindow(hwnd);
    });
    while (!window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Posts WM_APP and waits up to about two seconds for the owner thread to report.
    auto styleSeen = [&] {
        seen = -1;
        PostMessageW(window, WM_APP, 0, 0);
        for (int i = 0; i < 2000 && seen < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return seen.load();
    };
    EXPECT_EQ(styleSeen(), 1);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE)) << "it was visible";
    EXPECT_EQ(styleSeen(), 0);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_EQ(styleSeen(), 1);
    // WM_APP + 1 ends the owner's loop, which then destroys the window.
    PostMessageW(window, WM_APP + 1, 0, 0);
    owner.join();
    g_answer = nullptr;
}

// Another program's dialog as a program looking for a platform dialog sees it:
// a top-level "Dialog" among the windows, its children's classes read through
// a short buffer, its field filled in with SetWindowTextW and Enter posted to it.
TEST_F(WindowsTest, AnotherProgramsDialogAndItsChildrenAreSeenAndDriven) {
    // The probe puts up a dialog titled "Enter PIN".
    HANDLE program = StartProbe(u"dialog Enter PIN");
    ASSERT_NE(WaitForWindow(u"Dialog"), nullptr);
    struct Found {
        HWND dialog = nullptr, edit = nullptr;
        std::vector<std::u16string> children;
    } found;
    // Looked for until the dialog has its children, as a program waiting for a
    // platform dialog keeps looking.
    for (int tries = 0; tries < 200 && !found.edit; ++tries) {
        // Reset each try so a dialog seen without its children does not carry over.
        found = Found{};
        EnumWindows(
            [](HWND hwnd, LPARAM p) -> BOOL {
                auto* f = reinterpret_cast<Found*>(p);
                // Seven characters hold six and the terminator: "Dialog" and "static" fit exactly,
                // a longer class name is cut. Returning FALSE stops at the first dialog.
                WCHAR name[7];
                GetClassNameW(hwnd, name, 7);
                if (std::u16string(name) != u"Dialog") return TRUE;
                for (HWND child = GetWindow(hwnd, GW_CHILD); child;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    GetClassNameW(child, name, 7);
                    f->children.push_back(name);
                    if (std::u16string(name) == u"Edit") f->edit = child;
                }
                f->dialog = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found.edit) Sleep(10);
    }
    ASSERT_NE(found.dialog, nullptr);
    EXPECT_EQ(found.children, (std::vector<std::u16string>{u"static", u"Edit"}));
    WCHAR title[32];
    GetWindowTextW(found.dialog, title, 32);
    EXPECT_EQ(std::u16string(title), u"Enter PIN");
    ASSERT_NE(found.edit, nullptr);
    EXPECT_TRUE(SetWindowTextW(found.edit, u"2580"));
    // Enter is posted as a key down then a key up; the probe then ends with code 1 and saves the
    // entered text.
    PostMessageW(found.dialog, WM_KEYDOWN, VK_RETURN, 0x005A0001);
    PostMessageW(found.dialog, WM_KEYUP, VK_RETURN, LPARAM(0xC05A0001));
    ASSERT_EQ(WaitForSingleObject(program, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(program, &code);
    CloseHandle(program);
    EXPECT_EQ(code, 1u);
    WCHAR entered[16] = {};
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Probe", u"Entered", entered, 16), S_OK);
    EXPECT_EQ(std::u16string(entered), u"2580");
}

// Activation and the focus, as the phone orders them: WM_ACTIVATE reaches the
// window that lost the foreground, then the one that took it, before the call
// that moved it returns; each names the other only within one program; the
// focus follows the active window; a window hidden or destroyed gives up the
// foreground and the focus before it goes.
TEST_F(WindowsTest, ActivationAndTheFocusFollowTheForegroundInThePhonesOrder) {
    // Only activation, focus, showing and destruction are recorded.
    recorder.Only({WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_DESTROY});
    HWND a = Make(u"a"), b = Make(u"b"), c = Make(u"c");
    ASSERT_TRUE(a && b && c);
    // c is made hidden, as a, b and c have no WS_VISIBLE; its children d and e are visible.
    HWND d = Make(u"d", WS_CHILD | WS_VISIBLE, c, 1), e = Make(u"e", WS_CHILD | WS_VISIBLE, c, 2);
    ASSERT_TRUE(d && e);
    for (auto [hwnd, label] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}, {d, "d"}, {e, "e"}})
        recorder.Label(hwnd, label);
    // Turn a handle into the lParam or wParam that names the other window.
    auto l = [](HWND hwnd) { return LPARAM(hwnd); };
    auto w = [](HWND hwnd) { return WPARAM(hwnd); };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<hw::test::ExpectedMessage> expected;
        HWND foreground;
    };
    const Step steps[] = {
        {"the first window shown",
         [&] { ShowWindow(a, SW_SHOW); },
         {{WM_SHOWWINDOW, "a", TRUE}, {WM_ACTIVATE, "a", WA_ACTIVE, 0}, {WM_SETFOCUS, "a", 0}},
         a},
        {"a second window shown",
         [&] { ShowWindow(b, SW_SHOW); },
         {{WM_SHOWWINDOW, "b", TRUE},
          {WM_ACTIVATE, "a", WA_INACTIVE, l(b)},
          {WM_ACTIVATE, "b", WA_ACTIVE, l(a)},
          {WM_KILLFOCUS, "a", w(b)},
          {WM_SETFOCUS, "b", w(a)}},
         b},
        {"the first brought back",
         [&] { SetForegroundWindow(a); },
         {{WM_ACTIVATE, "b", WA_INACTIVE, l(a)},
          {WM_ACTIVATE, "a", WA_ACTIVE, l(b)},
          {WM_KILLFOCUS, "b", w(a)},
          {WM_SETFOCUS, "a", w(b)}},
         a},
        {"a window shown without activation",
         [&] { ShowWindow(c, SW_SHOWNA); },
         {{WM_SHOWWINDOW, "c", TRUE}},
         a},
        {"the active window hidden",
         [&] { ShowWindow(a, SW_HIDE); },
         {{WM_SHOWWINDOW, "a", FALSE},
          {WM_ACTIVATE, "a", WA_INACTIVE, l(b)},
          {WM_ACTIVATE, "b", WA_ACTIVE, l(a)},
          {WM_KILLFOCUS, "a", w(b)},
          {WM_SETFOCUS, "b", w(a)}},
         b},
        {"the active window destroyed",
         [&] { DestroyWindow(b); },
         {{WM_ACTIVATE, "b", WA_INACTIVE, l(c)},
          {WM_ACTIVATE, "c", WA_ACTIVE, l(b)},
          {WM_KILLFOCUS, "b", w(c)},
          {WM_SETFOCUS, "c", w(b)},
          {WM_DESTROY, "b"}},
         c},
        {"a child takes the focus",
         [&] { SetFocus(d); },
         {{WM_KILLFOCUS, "c", w(d)}, {WM_SETFOCUS, "d", w(c)}},
         c},
        {"the focused child hidden",
         [&] { ShowWindow(d, SW_HIDE); },
         {{WM_SHOWWINDOW, "d", FALSE}, {WM_KILLFOCUS, "d", w(c)}, {WM_SETFOCUS, "c", w(d)}},
         c},
        {"the focused child destroyed",
         [&] {
             // The step loop clears before act runs, so clearing again after SetFocus keeps only
             // what destruction sends.
             SetFocus(e);
             recorder.Clear();
             DestroyWindow(e);
         },
         {{WM_KILLFOCUS, "e", w(c)}, {WM_SETFOCUS, "c", w(e)}, {WM_DESTROY, "e"}},
         c},
    };
    for (const Step& step : steps) {
        recorder.Clear();
        // Nothing is pumped, so each expected message must have arrived before act returned.
        step.act();
        EXPECT_TRUE(MatchesSequence(recorder.Messages(), step.expected)) << step.what;
        EXPECT_EQ(GetForegroundWindow(), step.foreground) << step.what;
    }
    EXPECT_EQ(GetFocus(), c);

    // Another program takes the foreground: the window hears it (posted, with no
    // window of another program named) and gives up the focus; brought back by
    // this program, it has it again.
    recorder.Clear();
    // The messages arrive posted, so they are pumped for; 0 in lParam and wParam means the other
    // program's window is not named.
    HANDLE program = StartProbe(u"window Other x");
    HWND other = WaitForWindow(u"Other");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(hw::test::WaitUntil([&] {
        Pump();
        return recorder.Size() >= 2;
    }));
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{WM_ACTIVATE, "c", WA_INACTIVE, 0}, {WM_KILLFOCUS, "c", 0}}));
    EXPECT_EQ(GetFocus(), nullptr);
    recorder.Clear();
    SetForegroundWindow(c);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{WM_ACTIVATE, "c", WA_ACTIVE, 0}, {WM_SETFOCUS, "c", 0}}));
    EXPECT_EQ(GetFocus(), c);
    PostMessageW(other, WM_CLOSE, 0, 0);
    WaitForSingleObject(program, 10000);
    CloseHandle(program);
    DestroyWindow(a);
    DestroyWindow(c);
}

// A window made with another top-level window as its parent is owned by it: it
// comes forward with its owner, an owner that is disabled (its modal dialog is
// up) gives the foreground to it, and when it goes the foreground goes back to
// its owner, before any window nearer the front.
TEST_F(WindowsTest, AnOwnedWindowComesForwardWithItsOwnerAndHandsTheForegroundBack) {
    // A popup whose parent is a top-level window is owned by it; `other` is made last and holds
    // the foreground.
    HWND owner = Make(u"owner", WS_VISIBLE);
    HWND owned = CreateWindowExW(0, u"Recorder", u"owned", WS_POPUP | WS_VISIBLE, 0, 40, 100, 80,
                                 owner, nullptr, nullptr, nullptr);
    HWND other = Make(u"other", WS_VISIBLE);
    ASSERT_TRUE(owner && owned && other);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), nullptr);
    EXPECT_EQ(GetForegroundWindow(), other);

    // The owner is disabled, so SetForegroundWindow on it gives the foreground to the owned
    // window.
    EnableWindow(owner, FALSE);
    ASSERT_TRUE(SetForegroundWindow(owner));
    EXPECT_EQ(GetForegroundWindow(), owned) << "a disabled owner gives the foreground on";
    auto order = [&] {
        std::vector<HWND> ours;
        // Walks the z-order from front to back, keeping only these three.
        for (HWND w = GetWindow(owner, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == owner || w == owned || w == other) ours.push_back(w);
        return ours;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{owned, owner, other}));

    EnableWindow(owner, TRUE);
    // Bringing the owned window forward leaves its owner behind `other`.
    SetForegroundWindow(other);
    SetForegroundWindow(owned);
    ASSERT_EQ(GetForegroundWindow(), owned);
    EXPECT_EQ(order(), (std::vector<HWND>{owned, other, owner}));
    // The foreground returns to the owner, though `other` is nearer the front, and the focus goes
    // with it.
    DestroyWindow(owned);
    EXPECT_EQ(GetForegroundWindow(), owner) << "its owner, not the window nearer the front";
    EXPECT_EQ(GetFocus(), owner);
    DestroyWindow(other);
    DestroyWindow(owner);
}

}  // namespace
