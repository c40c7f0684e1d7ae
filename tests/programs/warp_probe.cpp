// A device program for the tests of the clock's warp. It writes what it sees
// into the device's event log (kind "probe.warp"), each line with the device
// seconds since it began as it read them from its tick count.
//
//   story     two window timers (every 7 and every 30 minutes), a 90-second Sleep
//             inside the third tick of the first, a second thread that sleeps
//             12.5 minutes three times, a timed wait for that thread, and a run
//             of itself ("again") set for 90 minutes after its start; ends at
//             the eleventh tick of the first timer (77 minutes). No two things
//             fall within 90 seconds of each other, so that a run at a fast
//             rate keeps their order.
//   again     writes "ran again" and ends (what the story set for later)
//   join      a thread that sleeps 10 minutes twice, waited for without a
//             timeout; then a thread that sleeps 30 minutes, waited for 5
//             minutes (in vain) and then without a timeout
//   spin      works without a pause for ever: a program that is never idle
//   ticks N   a timer every device second, N times, then ends: one jump each
//             (for the warp's benchmark)
#include <cstdio>
#include <string>

#include "client/host_call.h"
#include "windows.h"

namespace {

DWORD g_startTick = 0;

void Say(const std::string& text) {
    char seen[32];
    std::snprintf(seen, sizeof seen, " +%.3f", double(GetTickCount() - g_startTick) / 1000);
    platform::CallHost(hw::proto::LogEvent{"probe.warp", text + seen});
}

constexpr UINT kMinute = 60 * 1000;
int g_ticks1 = 0, g_ticks2 = 0;

DWORD WINAPI Sleeper(LPVOID) {
    for (int i = 1; i <= 3; ++i) {
        Sleep(12 * kMinute + 30 * 1000);
        Say("sleeper " + std::to_string(i));
    }
    return 0;
}

LRESULT CALLBACK StoryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == 1) {
        Say("timer7 " + std::to_string(++g_ticks1));
        if (g_ticks1 == 3) {
            Sleep(90 * 1000);
            Say("slept 90s");
        }
        if (g_ticks1 == 11) PostQuitMessage(0);  // 77 minutes
        return 0;
    }
    if (msg == WM_TIMER && wParam == 2) {
        Say("timer30 " + std::to_string(++g_ticks2));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int Story(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = StoryProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"WarpProbe";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(u"WarpProbe", u"Warp probe", 0, 0, 0, 10, 10, nullptr, nullptr,
                              instance, nullptr);
    SYSTEMTIME later{};
    FILETIME now{}, then{};
    GetLocalTime(&later);
    SystemTimeToFileTime(&later, &now);
    ULARGE_INTEGER t{};
    t.u.LowPart = now.dwLowDateTime;
    t.u.HighPart = now.dwHighDateTime;
    t.QuadPart += 90ull * 60 * 10000000;
    then = FILETIME{t.u.LowPart, t.u.HighPart};
    FileTimeToSystemTime(&then, &later);
    WCHAR self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    Say(CeRunAppAtTime(self, &later) ? "set again" : "could not set again");
    SetTimer(hwnd, 1, 7 * kMinute, nullptr);
    SetTimer(hwnd, 2, 30 * kMinute, nullptr);
    HANDLE sleeper = CreateThread(nullptr, 0, Sleeper, nullptr, 0, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    DWORD ended = WaitForSingleObject(sleeper, kMinute);
    Say(ended == WAIT_OBJECT_0 ? "sleeper joined" : "sleeper still running");
    CloseHandle(sleeper);
    DestroyWindow(hwnd);
    return 0;
}

DWORD WINAPI SleepTwice(LPVOID) {
    for (int i = 1; i <= 2; ++i) {
        Sleep(10 * kMinute);
        Say("slept " + std::to_string(i));
    }
    return 0;
}

DWORD WINAPI SleepLong(LPVOID) {
    Sleep(30 * kMinute);
    Say("slept long");
    return 0;
}

int Join() {
    HANDLE twice = CreateThread(nullptr, 0, SleepTwice, nullptr, 0, nullptr);
    Say(WaitForSingleObject(twice, INFINITE) == WAIT_OBJECT_0 ? "joined" : "join failed");
    CloseHandle(twice);
    HANDLE long_ = CreateThread(nullptr, 0, SleepLong, nullptr, 0, nullptr);
    Say(WaitForSingleObject(long_, 5 * kMinute) == WAIT_TIMEOUT ? "wait timed out"
                                                                : "wait did not time out");
    Say(WaitForSingleObject(long_, INFINITE) == WAIT_OBJECT_0 ? "joined long" : "join failed");
    CloseHandle(long_);
    return 0;
}

int g_ticksLeft = 0;

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    if (--g_ticksLeft == 0) PostQuitMessage(0);
}

int Ticks(int count) {
    g_ticksLeft = count;
    SetTimer(nullptr, 0, 1000, OnTick);
    Say("ticking");
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    Say("ticked");
    return 0;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    g_startTick = GetTickCount();
    std::u16string line = commandLine;
    if (line == u"story") {
        Say("story begins");
        return Story(instance);
    }
    if (line == u"join") {
        Say("joining");
        return Join();
    }
    if (line == u"spin") {
        Say("spinning");
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
    }
    if (line.rfind(u"ticks ", 0) == 0) return Ticks(_wtoi(line.c_str() + 6));
    Say("ran again");
    return 0;
}
