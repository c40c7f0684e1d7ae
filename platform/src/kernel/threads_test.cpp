// Threads and waits inside one process (no device needed: the clock falls back
// to the Linux clock at real speed).
#include <gtest/gtest.h>

#include <atomic>

#include "kernel.h"

namespace {

DWORD ReturnParameter(LPVOID p) {
    return DWORD(reinterpret_cast<ULONG_PTR>(p));
}

DWORD ExitEarly(LPVOID p) {
    auto* reached = static_cast<std::atomic<int>*>(p);
    *reached = 1;
    ExitThread(77);
}

DWORD WaitOnFlag(LPVOID p) {
    auto* flag = static_cast<std::atomic<bool>*>(p);
    while (!*flag) Sleep(1);
    return 5;
}

TEST(Threads, ExitCodeComesFromReturnOrExitThread) {
    HANDLE t = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(ULONG_PTR(9)), 0,
                            nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(CloseHandle(t));

    std::atomic<int> reached{0};
    t = CreateThread(nullptr, 0, ExitEarly, &reached, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 77u);
    EXPECT_EQ(reached, 1);
    CloseHandle(t);
}

// A frame that takes its time to go: its destructor runs as ExitThread unwinds.
struct SlowFrame {
    std::atomic<bool>* gone;
    ~SlowFrame() {
        Sleep(200);
        *gone = true;
    }
};

DWORD ExitFromAFrame(LPVOID p) {
    SlowFrame frame{static_cast<std::atomic<bool>*>(p)};
    ExitThread(3);
}

// Whoever waits for a thread may unload the library it ran in: the handle is
// signalled only once every frame of the thread has been unwound.
TEST(Threads, TheHandleIsSignalledAfterTheStackIsUnwound) {
    std::atomic<bool> gone{false};
    HANDLE t = CreateThread(nullptr, 0, ExitFromAFrame, &gone, 0, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(gone);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(t);
}

TEST(Threads, WaitTimesOutWhileRunningAndHandleMayCloseEarly) {
    std::atomic<bool> go{false};
    HANDLE t = CreateThread(nullptr, 0, WaitOnFlag, &go, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 20), DWORD(WAIT_TIMEOUT));
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_TRUE(CloseHandle(t));  // the thread runs on without its handle
    EXPECT_FALSE(CloseHandle(t));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    go = true;
    Sleep(20);
}

TEST(Threads, BadHandlesAndArgumentsFail) {
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x4444), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(Time, TickCountAndSleepFollowTheClock) {
    DWORD before = GetTickCount();
    Sleep(30);
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 1000u);
}

}  // namespace
