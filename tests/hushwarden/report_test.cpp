// Report.dll on a whole device: loaded by file name, bound by export name,
// TimeReport run on its own thread at a set device time, heard through the
// speaker's record in the event log, and its end posted to the main window.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "client/host_call.h"
#include "ids.h"
#include "sound_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::PlayedPaths;
using hw::test::PlayedSounds;
using hw::test::TestDevice;
using hw::test::WriteWav;

using InitdllFn = void* (*)(HWND, LPCWSTR);
using SetPreludePathFn = void (*)(LPCWSTR);

// Device paths on the emulated device; WriteFile and WriteWav map them under the host-side root,
// so the bell becomes "\Program Files\Hushwarden\Alarms\bell.wav".
const std::string kFolder = "\\Program Files\\Hushwarden";
const std::string kPrelude = "\\Windows\\Default.wav";
const std::string kBell = kFolder + "\\Alarms\\bell.wav";

// For example, Sound("15.wav") gives "\Program Files\Hushwarden\Sound\15.wav", the form
// PlayedPaths reports and the test tables expect.
std::string Sound(const std::string& name) {
    return kFolder + "\\Sound\\" + name;
}

// WM_COMMAND ids the main window received, with the device tick of arrival.
struct Command {
    WPARAM id;
    DWORD tick;
    // Counts every played sound in the whole device log at the moment of arrival, not only those
    // after a test's mark.
    size_t soundsPlayedBefore;
};
// These globals let the free window procedure reach the running fixture; SetUp sets them and
// TearDown clears them, and MainWindow does nothing while g_commands is null.
std::vector<Command>* g_commands;
const TestDevice* g_device;

// Runs only when Pump dispatches, so the recorded tick is when the test thread drained the queue,
// which is no earlier than the post. Every message still goes on to DefWindowProcW.
LRESULT MainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && g_commands)
        g_commands->push_back({wParam, GetTickCount(), PlayedSounds(g_device->Log()).size()});
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host must be running before Install and before any later call through CallHost.
        device.StartHost();
        device.Install("../lib/Report.dll", kFolder + "\\Report.dll");
        g_commands = &commands;
        g_device = &device;
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainWindow;
        wc.lpszClassName = u"Hushwarden";
        // RegisterClassW fails if the class already exists, and TearDown destroys the window but
        // never unregisters the class, so a later test's SetUp would fail without this.
        UnregisterClassW(u"Hushwarden", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        mainWindow =
            CreateWindowExW(0, u"Hushwarden", u"Hushwarden", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
    }
    void TearDown() override {
        if (library) FreeLibrary(library);
        if (mainWindow) DestroyWindow(mainWindow);
        g_commands = nullptr;
        g_device = nullptr;
    }

    // Sound files of 100 ms for every number and word of the test rules.
    void WriteTestSounds() {
        // Names 0.wav to 59.wav cover every hour and minute the rules can speak; the prelude is
        // 300 ms long, so it differs in length from the 100 ms sounds.
        auto root = device.Layout().Root();
        for (int n = 0; n < 60; ++n) WriteWav(root, Sound(std::to_string(n) + ".wav"), 100);
        WriteWav(root, Sound("oclock.wav"), 100);
        WriteWav(root, Sound("minutes.wav"), 100);
        WriteWav(root, kBell, 100);
        WriteWav(root, kPrelude, 300);
    }
    void WriteFile(const std::string& devicePath, const std::string& bytes) {
        // Drops the leading backslash and turns the rest into host separators, so "\Program
        // Files\Hushwarden\TimeFormat.ini" becomes root/"Program Files/Hushwarden/TimeFormat.ini".
        std::string relative = devicePath.substr(1);
        for (char& c : relative)
            if (c == '\\') c = '/';
        auto file = device.Layout().Root() / relative;
        std::filesystem::create_directories(file.parent_path());
        // Truncating matters in the encoding test, which rewrites the same file for each case; a
        // longer earlier case must leave no bytes behind.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Loads the library from the program folder and binds its exports as the
    // program does.
    void Bind() {
        // Loads by the full device path. The exports are bound by name below, and an ASSERT here
        // only ends Bind, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        library = LoadLibraryW(u"\\Program Files\\Hushwarden\\Report.dll");
        ASSERT_NE(library, nullptr) << GetLastError();
        initdll = reinterpret_cast<InitdllFn>(GetProcAddressW(library, u"Initdll"));
        setPrelude =
            reinterpret_cast<SetPreludePathFn>(GetProcAddressW(library, u"SetPreludePath"));
        timeReport =
            reinterpret_cast<LPTHREAD_START_ROUTINE>(GetProcAddressW(library, u"TimeReport"));
        ASSERT_TRUE(initdll && setPrelude && timeReport);
    }
    // The date is fixed and seconds stay zero, so only hour and minute vary. The rate goes to the
    // host, and the test expects a zero status in its reply.
    void SetTime(int hour, int minute, double rate) {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 3;
        t.wDay = 10;
        t.wHour = WORD(hour);
        t.wMinute = WORD(minute);
        ASSERT_TRUE(SetLocalTime(&t));
        auto reply = platform::CallHost(hw::proto::SetRate{rate});
        ASSERT_TRUE(reply && reply->status == 0);
    }
    // Runs one announcement thread to its end and returns its exit code; then
    // takes the messages posted to the main window until `done` arrived or, when
    // none is expected, for a moment.
    DWORD Announce(DWORD options, bool expectDone) {
        // The options value travels as the thread's start parameter, widened through UINT_PTR to
        // fit the pointer.
        HANDLE thread = CreateThread(nullptr, 0, timeReport,
                                     reinterpret_cast<LPVOID>(UINT_PTR(options)), 0, nullptr);
        EXPECT_NE(thread, nullptr);
        if (!thread) return DWORD(-1);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool ended = false;
        while (std::chrono::steady_clock::now() < deadline) {
            Pump();
            // Once seen ended, the thread is not polled again. The loop stops at the 20-second
            // deadline even if the thread never ends; EXPECT_TRUE(ended) then records that
            // failure.
            if (!ended) ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
            // Without an expected end message, the loop stops as soon as the thread ends.
            // Otherwise it also waits for the first WM_COMMAND, which may arrive after the thread
            // exit.
            if (ended && (!expectDone || !commands.empty())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Anything else posted would be here by now: the post is answered by the host.
        for (int i = 0; i < 100; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Stays -1 if GetExitCodeThread fails. The tests expect the thread to return 1.
        DWORD code = DWORD(-1);
        EXPECT_TRUE(ended);
        GetExitCodeThread(thread, &code);
        CloseHandle(thread);
        return code;
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    std::int64_t LastLogId() {
        auto log = device.Log();
        // Gives 0 on an empty log, so every later entry counts as after the mark.
        return log.empty() ? 0 : log.back().id;
    }

    TestDevice device;
    std::vector<Command> commands;
    HWND mainWindow = nullptr;
    HMODULE library = nullptr;
    InitdllFn initdll = nullptr;
    SetPreludePathFn setPrelude = nullptr;
    LPTHREAD_START_ROUTINE timeReport = nullptr;
};

// Three rules: the hour on the hour, a twelve-o'clock rule that speaks an
// expression of H, and the hour and minutes otherwise.
const std::string kRules =
    "H,#oclock.wav\nM = 0\n"
    "H,( H ),( M ),#minutes.wav\nH = 12\n"
    "H,( M ),#minutes.wav\n#\n";

struct AnnouncementCase {
    const char* name;
    // Passed unchanged as the TimeReport thread parameter. In the table, the cases with 2 and 3
    // expect no end message and the others expect one.
    DWORD options;
    int hour;
    int minute;
    std::vector<std::string> sounds;
    // Whether IDM_REPORT_DONE must arrive. It also decides whether Announce waits for a message
    // after the thread ends.
    bool done;
};

class Announcements : public ReportTest, public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(Announcements, PlayTheirSoundsInOrderAndReportTheEndOfHourlyOnes) {
    const AnnouncementCase& c = GetParam();
    WriteTestSounds();
    WriteFile(kFolder + "\\TimeFormat.ini", kRules);
    ASSERT_NO_FATAL_FAILURE(Bind());
    // A non-null result means the rule list was read. When no rule file exists, it returns null,
    // as the test without one shows.
    ASSERT_NE(initdll(mainWindow, u"\\Program Files\\Hushwarden"), nullptr);
    setPrelude(u"\\Windows\\Default.wav");
    ASSERT_NO_FATAL_FAILURE(SetTime(c.hour, c.minute, 10));
    // Only log entries after this id count, so sounds from setup or earlier runs are left out.
    std::int64_t before = LastLogId();

    EXPECT_EQ(Announce(c.options, c.done), 1u);
    EXPECT_EQ(PlayedPaths(device.Log(), before), c.sounds);
    // Each announcement sound is logged as a synchronous play.
    for (const auto& s : PlayedSounds(device.Log(), before)) EXPECT_EQ(s.mode, "sync");
    if (c.done) {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].id, WPARAM(IDM_REPORT_DONE));
        // This counts all sounds in the log, not only those after before, so it equals the case's
        // list only when nothing was played earlier in the log.
        EXPECT_EQ(commands[0].soundsPlayedBefore, c.sounds.size())
            << "the end is reported after the last sound";
    } else {
        EXPECT_TRUE(commands.empty()) << "an announcement on demand reports nothing";
    }
}

// The name generator uses each case's name field as its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, Announcements,
    ::testing::Values(
        AnnouncementCase{"Bell3AtFifteen", 9, 15, 0, {kPrelude, kBell, kBell, kBell}, true},
        AnnouncementCase{"SpokenTwelveHourAtFifteen",
                         11,
                         15,
                         0,
                         {kPrelude, Sound("3.wav"), Sound("oclock.wav")},
                         true},
        AnnouncementCase{"Spoken24HourAtFifteen",
                         10,
                         15,
                         0,
                         {kPrelude, Sound("15.wav"), Sound("oclock.wav")},
                         true},
        AnnouncementCase{"HourlyAtFifteenTwenty",
                         8,
                         15,
                         20,
                         {Sound("15.wav"), Sound("20.wav"), Sound("minutes.wav")},
                         true},
        AnnouncementCase{"NowAtMidnightFive",
                         2,
                         0,
                         5,
                         {Sound("0.wav"), Sound("5.wav"), Sound("minutes.wav")},
                         false},
        AnnouncementCase{"BellAtMidnightRingsNothing", 8, 0, 0, {kPrelude}, true},
        AnnouncementCase{
            "NowTwelveHourAtMidnight", 3, 0, 0, {Sound("12.wav"), Sound("oclock.wav")}, false},
        // H is 12, and ( H ) is reduced again: 0.wav.
        AnnouncementCase{"NowTwelveHourAtTwelveThirtyFour",
                         3,
                         12,
                         34,
                         {Sound("12.wav"), Sound("0.wav"), Sound("34.wav"), Sound("minutes.wav")},
                         false},
        AnnouncementCase{"Now24HourAtTwelveThirtyFour",
                         2,
                         12,
                         34,
                         {Sound("12.wav"), Sound("12.wav"), Sound("34.wav"), Sound("minutes.wav")},
                         false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, NothingToPlayWaitsFifteenSecondsThenReportsTheEnd) {
    WriteTestSounds();
    WriteFile(kFolder + "\\TimeFormat.ini", kRules);
    ASSERT_NO_FATAL_FAILURE(Bind());
    initdll(mainWindow, u"\\Program Files\\Hushwarden");
    setPrelude(u"\\Windows\\Default.wav");
    // At a rate of 600, fifteen seconds of device ticks pass well inside Announce's 20-second
    // deadline.
    ASSERT_NO_FATAL_FAILURE(SetTime(15, 0, 600));
    std::int64_t before = LastLogId();
    DWORD start = GetTickCount();
    EXPECT_EQ(Announce(4, true), 1u);
    EXPECT_TRUE(PlayedPaths(device.Log(), before).empty());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, WPARAM(IDM_REPORT_DONE));
    // Unsigned tick subtraction still gives the elapsed count if GetTickCount wraps between the
    // two reads.
    EXPECT_GE(commands[0].tick - start, 15000u);
}

TEST_F(ReportTest, WithoutRuleFileNothingIsSpokenButPreludeBellAndEndWork) {
    WriteTestSounds();
    ASSERT_NO_FATAL_FAILURE(Bind());
    // With no TimeFormat.ini, Initdll gives null, yet TimeReport still plays the prelude and the
    // bell. At 02:00 it rings two bells, and at 15:00 the table expects three.
    EXPECT_EQ(initdll(mainWindow, u"\\Program Files\\Hushwarden"), nullptr);
    setPrelude(u"\\Windows\\Default.wav");
    ASSERT_NO_FATAL_FAILURE(SetTime(2, 0, 10));
    std::int64_t before = LastLogId();
    EXPECT_EQ(Announce(9, true), 1u);
    EXPECT_EQ(PlayedPaths(device.Log(), before),
              (std::vector<std::string>{kPrelude, kBell, kBell}));
    EXPECT_EQ(commands.size(), 1u);

    // Clearing is needed because Announce stops waiting as soon as commands is non-empty, and the
    // second count must cover only the second run.
    commands.clear();
    before = LastLogId();
    EXPECT_EQ(Announce(10, true), 1u);
    EXPECT_EQ(PlayedPaths(device.Log(), before), std::vector<std::string>{kPrelude});
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(ReportTest, AMissingSoundIsSilentAndTheSequenceGoesOn) {
    WriteTestSounds();
    // The rule names a file that was never written; the sounds before and after it must still play
    // in order.
    WriteFile(kFolder + "\\TimeFormat.ini", "H,#nothing.wav,( M ),#minutes.wav\n#\n");
    ASSERT_NO_FATAL_FAILURE(Bind());
    initdll(mainWindow, u"\\Program Files\\Hushwarden");
    ASSERT_NO_FATAL_FAILURE(SetTime(15, 20, 10));
    std::int64_t before = LastLogId();
    EXPECT_EQ(Announce(8, true), 1u);
    EXPECT_EQ(PlayedPaths(device.Log(), before),
              (std::vector<std::string>{Sound("15.wav"), Sound("20.wav"), Sound("minutes.wav")}));
    // The failed play is logged as sound.fail with a not-found message, not as a sound.play entry.
    EXPECT_TRUE(device.WaitForLog("sound.fail", "\\Sound\\nothing.wav\" not found"));
    EXPECT_EQ(commands.size(), 1u);
}

// How the rule file is read: its encodings and line ends, as Initdll's rule
// list shows them.
TEST_F(ReportTest, InitdllReadsTheRuleFileInItsEncodingAndLineEnds) {
    // The rule file holds pairs of lines, sequence then condition. An odd last line is dropped,
    // and an empty file gives a null list.
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::u16string, std::u16string>> rules;
    } cases[] = {
        {"CR LF", "H,#a.wav\r\nM = 0\r\nM\r\n#\r\n", {{u"H,#a.wav", u"M = 0"}, {u"M", u"#"}}},
        {"no final line end, odd line", "H\nM = 0\nM", {{u"H", u"M = 0"}}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF#\xC3\xA9t\xC3\xA9.wav\n#\n",
         {{u"#\u00E9t\u00E9.wav", u"#"}}},
        {"UTF-16LE", std::string("\xFF\xFEH\0\n\0#\0\r\0\n\0", 12), {{u"H", u"#"}}},
        {"long line read in pieces",
         std::string(300, 'x') + "\nH = 1\n",
         {{std::u16string(259, u'x'), std::u16string(41, u'x')}}},
        {"empty file", "", {}},
    };
    ASSERT_NO_FATAL_FAILURE(Bind());
    for (auto& c : cases) {
        WriteFile(kFolder + "\\TimeFormat.ini", c.bytes);
        // The list Initdll returns is the library's own rule list.
        struct ListRule {
            // The library's node keeps the condition first in memory, so the pair is built as
            // (sequence, condition) to match the file's line order.
            WCHAR* condition;
            WCHAR* sequence;
            ListRule* next;
        };
        auto* rule = static_cast<ListRule*>(initdll(mainWindow, u"\\Program Files\\Hushwarden"));
        std::vector<std::pair<std::u16string, std::u16string>> got;
        // Walks the list until a null next; the list itself is never freed here.
        for (; rule; rule = rule->next) got.emplace_back(rule->sequence, rule->condition);
        EXPECT_EQ(got, c.rules) << c.name;
    }
}

// The shipped rule file and voice, installed as the program ships them.
TEST_F(ReportTest, TheShippedVoiceAnnouncesFifteenHundredAndItsSoundsTakeTheirLength) {
    const std::string share = "../share/Hushwarden";
    // "oclock" is installed, yet the shipped rules for 15:00 never play it, as the expected paths
    // below show.
    for (const char* name : {"its", "15", "hundred", "hours", "oclock"})
        device.Install(share + "/Sound/" + name + ".wav", kFolder + "\\Sound\\" + name + ".wav");
    device.Install(share + "/Alarms/bell.wav", kBell);
    device.Install(share + "/TimeFormat.ini", kFolder + "\\TimeFormat.ini");
    device.Install("../share/Windows/Default.wav", kPrelude);
    ASSERT_NO_FATAL_FAILURE(Bind());
    ASSERT_NE(initdll(mainWindow, u"\\Program Files\\Hushwarden"), nullptr);
    setPrelude(u"\\Windows\\Default.wav");
    ASSERT_NO_FATAL_FAILURE(SetTime(15, 0, 20));
    std::int64_t before = LastLogId();
    EXPECT_EQ(Announce(10, true), 1u);
    auto played = PlayedSounds(device.Log(), before);
    std::vector<std::string> paths;
    for (const auto& s : played) {
        paths.push_back(s.path);
        // The 150 ms bound separates real recordings from the 100 ms files written by
        // WriteTestSounds.
        EXPECT_GT(s.ms, 150) << s.path << " is a real recording";
    }
    EXPECT_EQ(paths, (std::vector<std::string>{kPrelude, Sound("its.wav"), Sound("15.wav"),
                                               Sound("hundred.wav"), Sound("hours.wav")}));
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_FALSE(played.empty());
    // Each sound is played to its end before the next one starts.
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_GE(played[i].deviceTimeMs - played[i - 1].deviceTimeMs, played[i - 1].ms);

    commands.clear();
    before = LastLogId();
    // With the same installation, the bell option at 15:00 rings three bells after the prelude.
    EXPECT_EQ(Announce(9, true), 1u);
    EXPECT_EQ(PlayedPaths(device.Log(), before),
              (std::vector<std::string>{kPrelude, kBell, kBell, kBell}));
}

}  // namespace
