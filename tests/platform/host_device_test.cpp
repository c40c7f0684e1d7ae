// Whole-device behaviour of the host: processes, mutexes across processes,
// durability of the registry, and clients that misbehave.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "socket_io.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        // Installed under \Windows, where CreateProcessW finds it by the bare name probe.exe, as
        // the Module check in the first test shows.
        device.Install("probe", "\\Windows\\probe.exe");
    }

    // Starts the probe with `args`; returns its process handle.
    HANDLE Run(const std::u16string& args) {
        // CreateProcessW takes a writable command-line buffer, so the const argument is copied and
        // the copy's data() is passed.
        std::u16string line = args;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info))
            << GetLastError();
        // Only the process handle is needed, so the thread handle is closed at once rather than
        // left open.
        CloseHandle(info.hThread);
        return info.hProcess;
    }
    DWORD RunAndWait(const std::u16string& args) {
        HANDLE p = Run(args);
        // Waits at most 10 seconds, so a probe that hangs fails this check instead of blocking the
        // test.
        EXPECT_EQ(WaitForSingleObject(p, 10000), WAIT_OBJECT_0);
        // This value stays if GetExitCodeProcess fails, so a failed read shows up as a mismatch in
        // the caller's exit-code check rather than as 0.
        DWORD code = 0xDEAD;
        EXPECT_TRUE(GetExitCodeProcess(p, &code));
        CloseHandle(p);
        return code;
    }
    std::u16string ProbeText(LPCWSTR name) {
        WCHAR text[MAX_PATH] = {};
        // Reads a string the probe left under HKCU\Probe. A failed read is reported here, and the
        // empty buffer is returned.
        HRESULT hr = RegistryGetString(HKEY_CURRENT_USER, u"Probe", name, text, MAX_PATH);
        EXPECT_EQ(hr, S_OK);
        return text;
    }

    TestDevice device;
};

TEST_F(DeviceTest, ProgramSeesItsDevicePathAndCommandLineAndReportsItsExitCode) {
    // The double space must come through unchanged, so the command line is passed on as given, not
    // split and rejoined.
    EXPECT_EQ(RunAndWait(u"whoami with  two words"), 0u);
    EXPECT_EQ(ProbeText(u"Module"), u"\\Windows\\probe.exe");
    EXPECT_EQ(ProbeText(u"CommandLine"), u"whoami with  two words");
    EXPECT_EQ(RunAndWait(u"exit 42"), 42u);
    EXPECT_TRUE(device.WaitForLog("process.start", "\\Windows\\probe.exe \"exit 42\""));
    EXPECT_TRUE(device.WaitForLog("process.end", "exit code 42"));
}

TEST_F(DeviceTest, MissingOrForeignProgramsDoNotStart) {
    PROCESS_INFORMATION info{};
    WCHAR none[] = u"";
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\absent.exe", none, nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A path that climbs out of the device's root with .. is refused as a bad name rather than
    // looked up.
    EXPECT_FALSE(CreateProcessW(u"\\..\\..\\bin\\sh", none, nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    // A file that is not a program.
    HANDLE f =
        CreateFileW(u"\\Windows\\notes.exe", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // CREATE_NEW fails if the file already exists, so the test stops here rather than running
    // CreateProcessW on a file it did not write.
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Four bytes of plain text make a file that exists but is no program, so the error is
    // ERROR_BAD_EXE_FORMAT and not file-not-found.
    WriteFile(f, "text", 4, &written, nullptr);
    CloseHandle(f);
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\notes.exe", none, nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
}

TEST_F(DeviceTest, NamedMutexKeepsASecondInstanceOutUntilTheFirstEnds) {
    HANDLE first = Run(u"mutex Hushwarden 600000");
    // Wait until the first instance holds its mutex.
    DWORD ready = 0;
    // Polls the probe's Ready value every 5 ms for at most 1000 rounds, about 5 seconds, until it
    // reads 1.
    for (int i = 0; i < 1000 && ready != 1; ++i) {
        RegistryGetDWORD(HKEY_CURRENT_USER, u"Probe", u"Ready", &ready);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ready, 1u);
    // The probe exits with 1 when the named mutex is already taken and with 0 when it got the
    // mutex, as the next check with another name shows.
    EXPECT_EQ(RunAndWait(u"mutex Hushwarden 0"), 1u) << "second instance must see the mutex";
    EXPECT_EQ(RunAndWait(u"mutex Other 0"), 0u) << "another name is another mutex";

    // When the first instance dies, its handle goes with it.
    ASSERT_TRUE(TerminateProcess(first, 7));
    // Waits for the terminated process to end before reading its exit code, which is then the 7
    // passed to TerminateProcess.
    ASSERT_EQ(WaitForSingleObject(first, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(first, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(first);
    // With the holding process gone, the name is free again and a new instance exits with 0.
    EXPECT_EQ(RunAndWait(u"mutex Hushwarden 0"), 0u);
}

TEST_F(DeviceTest, MutexHeldByAnEndedThreadIsAbandonedToTheNextWaiter) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"shared");
    ASSERT_NE(mutex, nullptr);
    // A zero timeout takes the unowned mutex at once on the helper thread.
    std::thread holder([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); });
    holder.join();  // ends without releasing
    // The owning thread ended without ReleaseMutex, so this wait gets the mutex with
    // WAIT_ABANDONED and this thread now owns it.
    EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_ABANDONED);
    // One release succeeds because the abandoned wait made this thread the owner. The second fails
    // because it owns the mutex no longer.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(DeviceTest, RegistryValueSurvivesAKilledHost) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", 0, nullptr, 0,
                              0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD value = 0x1234;
    ASSERT_EQ(RegSetValueExW(key, u"LockTime", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // The value must outlive a killed host, so it cannot rest only in the host's memory.
    device.KillHost();
    device.StartHost();

    DWORD read = 0;
    // The key and value names differ in case from those written, so the check also needs a lookup
    // that ignores case after the restart.
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"software\\TALLOWMERE\\hushwarden", u"locktime",
                               &read),
              S_OK);
    EXPECT_EQ(read, 0x1234u);
}

// Running, as opposed to ended (also ended but not yet reaped by anyone).
bool Running(DWORD pid) {
    // A process that has vanished has no stat file, so getline fails and the result is false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state letter follows the ") " that ends the command name. rfind finds the last ')', so a
    // name that itself holds ')' does not shift it. For example, "123 (probe) S 1 ..." has ')' at
    // index 10 and the state S at index 12.
    size_t close = line.rfind(')');
    // A zombie, state Z, has ended but not been reaped, and counts as not running. The size check
    // guards against a line that stops right after ')'.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST_F(DeviceTest, ProgramsEndWithAKilledHost) {
    std::u16string line = u"sleep 600000";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &info));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    ASSERT_TRUE(Running(info.dwProcessId));
    device.KillHost();
    // Polls every 10 ms for at most 200 rounds, about 2 seconds, for the program to end after its
    // host.
    for (int i = 0; i < 200 && Running(info.dwProcessId); ++i) usleep(10000);
    EXPECT_FALSE(Running(info.dwProcessId)) << "a device program outlived its host";
}

TEST_F(DeviceTest, GarbageFromOneClientDropsItWhileOthersKeepWorking) {
    int bad = hw::ConnectUnix(device.Layout().Socket());
    ASSERT_GE(bad, 0);
    const char garbage[] = "GET / HTTP/1.1\r\nHost: x\r\n\r\nmore garbage that is no frame";
    ASSERT_EQ(::send(bad, garbage, sizeof garbage, 0), ssize_t(sizeof garbage));
    // A second client that dies half-way through a request.
    int half = hw::ConnectUnix(device.Layout().Socket());
    ASSERT_GE(half, 0);
    hw::proto::FrameHeader header{100, 0, 0, 1};
    ASSERT_EQ(::send(half, &header, sizeof header, 0), ssize_t(sizeof header));
    ::close(half);

    char byte;
    // recv returning 0 means the host closed the connection in an orderly way.
    EXPECT_EQ(::recv(bad, &byte, 1, 0), 0) << "the host closes the garbage connection";
    ::close(bad);
    EXPECT_TRUE(device.WaitForLog("client.dropped", "oversized frame"));

    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Still\\Working", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RunAndWait(u"exit 3"), 3u);
}

TEST_F(DeviceTest, ClockFollowsSetTimeAndRate) {
    // SYSTEMTIME's fields run year, month, day of week, day, hour, minute, second, milliseconds;
    // the day of week is given as 0.
    SYSTEMTIME set{2026, 3, 0, 29, 1, 59, 0, 0};  // just before the spring change in Berlin
    ASSERT_TRUE(SetLocalTime(&set));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 29);
    EXPECT_EQ(now.wHour, 1);
    EXPECT_EQ(now.wMinute, 59);
    EXPECT_TRUE(device.WaitForLog("time.set", "2026-03-29 01:59:00"));

    // At rate 600 a device minute passes in a tenth of a real second, and the
    // clock runs across the change to summer time: 01:59 + 2 min = 03:01.
    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "rate", "600"}, &out), 0) << out;
    DWORD ticks = GetTickCount();
    auto real = std::chrono::steady_clock::now();
    // 120000 device ms, two device minutes, take about 0.2 real seconds at rate 600. The 2-second
    // bound leaves room for a slow machine.
    Sleep(120000);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - real).count();
    EXPECT_GE(GetTickCount() - ticks, 120000u);
    EXPECT_LT(seconds, 2.0);
    // The clock ran on a little after the sleep, more so on a slow build.
    GetLocalTime(&now);
    // 01:59:00 plus two minutes skips the missing hour 02 and lands at 03:01. The check that the
    // minute is under 10 leaves slack for the clock running on.
    EXPECT_EQ(now.wHour, 3);
    EXPECT_GE(now.wMinute, 1);
    EXPECT_LT(now.wMinute, 10);
}

}  // namespace
