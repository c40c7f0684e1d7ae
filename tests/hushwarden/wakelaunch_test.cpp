// The launcher on a device: with the program's main window present it hands
// each code to the window as its command; without it, it starts the program
// when AutoStart asks for it or the start is timed, and otherwise does nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ids.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::MatchesSequence;
using hw::test::TestDevice;

hw::test::MessageRecorder* g_received = nullptr;

LRESULT RecordingWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_received) g_received->Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WakelaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("wakelaunch", "\\Program Files\\Hushwarden\\Hushwarden.dat");
        received.Only({WM_COMMAND});
        g_received = &received;
    }
    void TearDown() override {
        g_received = nullptr;
        if (HWND standIn = FindStandIn()) {
            PostMessageW(standIn, WM_CLOSE, 0, 0);
            for (int i = 0; i < 500 && IsWindow(standIn); ++i) Sleep(10);
        }
        for (HWND hwnd : windows) DestroyWindow(hwnd);
        UnregisterClassW(u"Hushwarden", nullptr);
        UnregisterClassW(u"DesktopExplorerWindow", nullptr);
    }

    HWND MakeWindow(LPCWSTR className) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingWindow;
        wc.lpszClassName = className;
        // Another test of this process may have left a class of that name.
        UnregisterClassW(className, nullptr);
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowExW(0, className, className, 0, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        received.Label(hwnd, std::string(className, className + std::u16string(className).size()));
        windows.push_back(hwnd);
        return hwnd;
    }

    // Runs the launcher with `arguments` and waits until it has ended.
    void RunLauncher(const std::u16string& arguments) {
        std::u16string line = arguments;
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(CreateProcessW(u"\\Program Files\\Hushwarden\\Hushwarden.dat", line.data(),
                                   nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
        CloseHandle(info.hThread);
        // Device time: generous at any clock rate the tests use.
        ASSERT_EQ(WaitForSingleObject(info.hProcess, 3600000), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(info.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(info.hProcess);
    }

    // Takes what has been posted to this process's windows by now.
    void Pump(size_t expected) {
        MSG msg;
        for (int i = 0; i < 500; ++i) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) hw::test::Dispatch(msg);
            if (received.Size() >= expected && i > 5) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void SetRate(const char* rate) {
        std::string out;
        ASSERT_EQ(device.Emuctl({"time", "rate", rate}, &out), 0) << out;
    }

    // The settings key as the installer leaves it; `autoStart` < 0 leaves the
    // value out.
    void SetUpKey(int autoStart, const char16_t* filePath = u"\\Program Files\\Hushwarden") {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", 0,
                                  nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (autoStart >= 0) {
            DWORD value = DWORD(autoStart);
            RegSetValueExW(key, u"AutoStart", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
        }
        if (filePath)
            RegSetValueExW(key, u"FilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(filePath),
                           DWORD((std::u16string(filePath).size() + 1) * 2));
        RegCloseKey(key);
    }

    HWND FindStandIn() {
        HWND hwnd = FindWindowW(u"Hushwarden", nullptr);
        for (HWND mine : windows)
            if (hwnd == mine) return nullptr;
        return hwnd;
    }
    std::u16string StartedWith() {
        WCHAR text[64] = u"";
        RegistryGetString(HKEY_CURRENT_USER, u"Probe", u"StartedWith", text, 64);
        return text;
    }
    DWORD Probe(LPCWSTR name) {
        DWORD value = 0;
        RegistryGetDWORD(HKEY_CURRENT_USER, u"Probe", name, &value);
        return value;
    }

    TestDevice device;
    hw::test::MessageRecorder received;
    std::vector<HWND> windows;
};

TEST_F(WakelaunchTest, RunningProgramGetsTheCommandOfEveryCode) {
    HWND main = MakeWindow(u"Hushwarden");
    struct Case {
        const char16_t* arguments;
        WPARAM command;
        LPARAM lParam;
    };
    const Case cases[] = {
        {u"1", IDM_TIMED_EVENT, 1},
        {u"768", IDM_TIME_CHANGED, 0},
        {u"784", IDM_TIMED_ANNOUNCE, 0},
        {u"800", IDM_TIMED_ANNOUNCE, 1},
        {u"AppRunAfterWakeup", IDM_UNATTENDED, 0},
        {u"ViruzUdaz", IDM_SPEAK_NOW, 0},
        {u"AppRunAtTime", IDM_TIMED_EVENT, 9999},
        {u"65536", IDM_TIMED_EVENT, 65536},
        {u"66304", IDM_TIME_CHANGED, 0},  // 65536 + 768: the low 16 bits choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arguments, c.arguments + std::u16string(c.arguments).size()));
        received.Clear();
        RunLauncher(c.arguments);
        Pump(1);
        EXPECT_TRUE(MatchesSequence(received.Messages(),
                                    {{WM_COMMAND, "Hushwarden", c.command, c.lParam}}));
    }
    EXPECT_FALSE(IsWindowVisible(main));
}

// Read as 0, such an argument would run slot 0's begin: the power-off kind.
TEST_F(WakelaunchTest, AnArgumentThatIsNoNumberIsIgnored) {
    HWND main = MakeWindow(u"Hushwarden");
    for (const char16_t* arguments : {u"abc", u"12abc", u"-5"}) {
        SCOPED_TRACE(std::string(arguments, arguments + std::u16string(arguments).size()));
        received.Clear();
        RunLauncher(arguments);
        Pump(0);
        EXPECT_TRUE(MatchesSequence(received.Messages(), {}));
    }
    EXPECT_FALSE(IsWindowVisible(main));
}

TEST_F(WakelaunchTest, WithoutArgumentTheRunningProgramComesToTheFront) {
    HWND main = MakeWindow(u"Hushwarden");
    HWND other = MakeWindow(u"Other");
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    ASSERT_FALSE(IsWindowVisible(main));
    RunLauncher(u"");
    Pump(0);
    EXPECT_TRUE(MatchesSequence(received.Messages(), {}));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(WakelaunchTest, ProgramNotRunningIsStartedOnlyWhenWantedOrTimed) {
    device.Install("main_standin", "\\Program Files\\Hushwarden\\Hushwarden.exe");
    HWND home = MakeWindow(u"DesktopExplorerWindow");
    ShowWindow(home, SW_SHOW);
    HWND other = MakeWindow(u"Other");
    ShowWindow(other, SW_SHOW);
    // Ten device seconds a real second: the launcher's waits stay short while the
    // program still has time to make its window.
    SetRate("10");
    struct Case {
        const char* name;
        int autoStart;  // -1: the value is missing
        const char16_t* arguments;
        bool starts;
    };
    const Case cases[] = {
        {"AutoStart 1 at boot", 1, u"", true},
        {"AutoStart 1, a spoken time is not delivered", 1, u"ViruzUdaz", true},
        {"AutoStart 1, timed event", 1, u"17", true},
        {"AutoStart 0, timed start", 0, u"AppRunAtTime", true},
        {"AutoStart 0 at boot", 0, u"", false},
        {"AutoStart 0, timed event", 0, u"17", false},
        {"AutoStart 2 is not 1", 2, u"AppRunAfterWakeup", false},
        {"AutoStart missing", -1, u"ViruzUdaz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKeyW(HKEY_CURRENT_USER, u"Probe");
        SetUpKey(c.autoStart);
        SetForegroundWindow(other);
        RunLauncher(c.arguments);
        if (c.starts) {
            EXPECT_EQ(StartedWith(), u"AutoStart");
            HWND standIn = FindStandIn();
            ASSERT_NE(standIn, nullptr);
            // The screen goes back to the home screen; the program got no command.
            EXPECT_EQ(GetForegroundWindow(), home);
            EXPECT_EQ(Probe(u"Commands"), 0u);
            PostMessageW(standIn, WM_CLOSE, 0, 0);
            for (int i = 0; i < 500 && IsWindow(standIn); ++i) Sleep(10);
            ASSERT_FALSE(IsWindow(standIn));
        } else {
            EXPECT_EQ(StartedWith(), u"");
            EXPECT_EQ(FindStandIn(), nullptr);
            EXPECT_EQ(GetForegroundWindow(), other);
        }
    }
}

TEST_F(WakelaunchTest, NothingStartsWithoutTheKeyOrAProgramPath) {
    device.Install("main_standin", "\\Program Files\\Hushwarden\\Hushwarden.exe");
    SetRate("100");
    // A device where the program was never set up: the key is made, nothing runs.
    RunLauncher(u"AppRunAtTime");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", 0, 0, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(StartedWith(), u"");

    // No FilePath, and one too long to take the program's name.
    RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden");
    SetUpKey(1, nullptr);
    RunLauncher(u"AppRunAtTime");
    EXPECT_EQ(StartedWith(), u"");
    std::u16string longPath = u"\\" + std::u16string(250, u'p');
    SetUpKey(1, longPath.c_str());
    RunLauncher(u"AppRunAtTime");
    EXPECT_EQ(StartedWith(), u"");

    // The program file missing: the launcher gives up after its attempts.
    SetUpKey(1, u"\\Storage Card\\Hushwarden");
    RunLauncher(u"AppRunAtTime");
    EXPECT_EQ(StartedWith(), u"");
    bool started = false;
    for (const auto& e : device.Log())
        if (e.kind == "process.start" && e.text.find("AutoStart") != std::string::npos)
            started = true;
    EXPECT_FALSE(started);
}

}  // namespace
