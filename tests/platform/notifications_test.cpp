// Timed notifications on a whole device: programs started at their time with
// their argument, event registrations, persistence across host restarts,
// replacement, enumeration and clearing, and emuctl's notify commands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "notify_test_support.h"
#include "socket_io.h"
#include "test_device.h"
#include "utf.h"
#include "windows.h"

namespace {

using hw::test::DeviceLocalIn;
using hw::test::FindLog;
using hw::test::NotificationHandles;
using hw::test::SetPeriod;
using hw::test::TestDevice;

// The probe program's path as the platform reports it. Tests compare against it and also pass the
// same program under other spellings of letter case.
const std::u16string kProbe = u"\\Windows\\probe.exe";

// Formats a handle the way the log prints it. The trailing space keeps handle 1 from also matching
// handle 12.
std::string HandleText(HANDLE h) {
    return "handle " + std::to_string(reinterpret_cast<std::uintptr_t>(h)) + " ";
}

// Compares every field except wDayOfWeek.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

class NotificationsTest : public ::testing::Test {
protected:
    // Each test gets a running host with probe installed at \Windows\probe.exe.
    void SetUp() override {
        device.StartHost();
        device.Install("probe", "\\Windows\\probe.exe");
    }
    // Reads a string value under HKCU\Probe, where the tests expect probe to write its command
    // line and module. A failed read is counted as a test failure.
    std::u16string ProbeText(LPCWSTR name) {
        WCHAR text[MAX_PATH] = {};
        EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Probe", name, text, MAX_PATH), S_OK);
        return text;
    }
    // Reads a notification's record into `buffer`.
    const CE_NOTIFICATION_INFO_HEADER* Record(HANDLE h, std::vector<BYTE>& buffer) {
        DWORD needed = 0;
        CeGetUserNotification(h, 0, &needed, nullptr);
        buffer.assign(needed, 0);
        if (!CeGetUserNotification(h, needed, &needed, buffer.data())) return nullptr;
        return reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    }

    TestDevice device;
};

TEST_F(NotificationsTest, PeriodNotificationStartsItsProgramAtItsTimeWithItsArgument) {
    std::int64_t due = 0;
    HANDLE h =
        SetPeriod(u"\\windows\\PROBE.EXE", u"whoami from a notification", DeviceLocalIn(400, &due));
    ASSERT_NE(h, nullptr) << GetLastError();
    // Exactly one notification is pending, and it is this one.
    EXPECT_EQ(NotificationHandles(), std::vector<HANDLE>{h});
    ASSERT_TRUE(device.WaitForLog("process.end", "probe.exe exit code 0"));
    EXPECT_EQ(ProbeText(u"CommandLine"), u"whoami from a notification");
    EXPECT_EQ(ProbeText(u"Module"), kProbe);

    auto log = device.Log();
    int fire = FindLog(log, "notification.fire", HandleText(h));
    int start =
        FindLog(log, "process.start", "\\Windows\\probe.exe \"whoami from a notification\"");
    ASSERT_GE(fire, 0);
    // The notification's firing is logged before its program starts.
    EXPECT_GT(start, fire);
    // deviceTimeMs is the device clock when the entry was logged; `due` is the time DeviceLocalIn
    // computed.
    EXPECT_GE(log[size_t(fire)].deviceTimeMs, due) << "a notification never fires early";
    EXPECT_TRUE(NotificationHandles().empty()) << "a time notification is dropped once it fired";
}

TEST_F(NotificationsTest, DueNotificationsFireInTimeOrderTiesInSettingOrderPassedOnesAtOnce) {
    SYSTEMTIME soon = DeviceLocalIn(300);
    // Set out of time order: one at 500 ms, two at the same 300 ms, and one a minute in the past.
    // The expected firing order is the past one, then the two tied ones in the order they were
    // set, then the latest.
    ASSERT_NE(SetPeriod(kProbe, u"exit 3", DeviceLocalIn(500)), nullptr);
    ASSERT_NE(SetPeriod(kProbe, u"exit 1", soon), nullptr);
    ASSERT_NE(SetPeriod(kProbe, u"exit 2", soon), nullptr);
    ASSERT_NE(SetPeriod(kProbe, u"exit 9", DeviceLocalIn(-60000)), nullptr);
    // Waiting for the latest one means all four have fired.
    ASSERT_TRUE(device.WaitForLog("notification.fire", "\"exit 3\""));
    auto log = device.Log();
    int order[4];
    const char* args[] = {"\"exit 9\"", "\"exit 1\"", "\"exit 2\"", "\"exit 3\""};
    for (int i = 0; i < 4; ++i) order[i] = FindLog(log, "notification.fire", args[i]);
    EXPECT_GE(order[0], 0);
    EXPECT_LT(order[0], order[1]) << "a notification set for a past time fires at once";
    EXPECT_LT(order[1], order[2]);
    EXPECT_LT(order[2], order[3]);
}

// An event registration made with CeSetUserNotificationEx and one made with CeRunAppAtEvent both
// run when the time is changed. A notification set an hour ahead fires when the clock jumps two
// hours forward.
TEST_F(NotificationsTest, SettingTheTimeRunsTimeChangeRegistrationsAndFiresWhatItPassed) {
    std::u16string app = kProbe, args = u"exit 7";
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    trigger.dwEvent = NOTIFICATION_EVENT_TIME_CHANGE;
    trigger.lpszApplication = app.data();
    trigger.lpszArguments = args.data();
    HANDLE event = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(event, nullptr) << GetLastError();
    ASSERT_TRUE(CeRunAppAtEvent(kProbe.c_str(), NOTIFICATION_EVENT_TIME_CHANGE)) << GetLastError();
    HANDLE timed = SetPeriod(kProbe, u"exit 8", DeviceLocalIn(3600 * 1000));
    ASSERT_NE(timed, nullptr);
    // During this short wait, no start may be logged before the clock is set.
    EXPECT_FALSE(device.WaitForLog("process.start", "exit", 0.3))
        << "nothing runs before the time is set";

    SYSTEMTIME jump = DeviceLocalIn(2 * 3600 * 1000);
    ASSERT_TRUE(SetLocalTime(&jump));
    ASSERT_TRUE(device.WaitForLog("process.start", "\"exit 8\""));
    auto log = device.Log();
    int set = FindLog(log, "time.set", "");
    EXPECT_GT(FindLog(log, "process.start", "\\Windows\\probe.exe \"exit 7\""), set);
    // The start from CeRunAppAtEvent's registration has the argument AppRunAfterTimeChange. Both
    // registrations start probe only after the time was set.
    EXPECT_GT(FindLog(log, "process.start", "\\Windows\\probe.exe \"AppRunAfterTimeChange\""), set);
    // Registrations stay for the next change; the time notification is gone.
    std::vector<HANDLE> left = NotificationHandles();
    // What remains are the two event registrations.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_NE(std::find(left.begin(), left.end(), event), left.end());
    EXPECT_EQ(std::find(left.begin(), left.end(), timed), left.end());
}

TEST_F(NotificationsTest, AFasterClockBringsAPendingNotificationSooner) {
    std::int64_t due = 0;
    // Due ten device minutes ahead. At rate 600 the device clock runs 600 times faster, so 600 s /
    // 600 is one real second, well within the 5 allowed.
    HANDLE h = SetPeriod(kProbe, u"exit 11", DeviceLocalIn(10 * 60 * 1000, &due));
    ASSERT_NE(h, nullptr);
    // Ten device minutes at rate 600 are one real second.
    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "rate", "600"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\probe.exe \"exit 11\"", 5));
    auto log = device.Log();
    int fire = FindLog(log, "notification.fire", HandleText(h));
    ASSERT_GE(fire, 0);
    EXPECT_GE(log[size_t(fire)].deviceTimeMs, due);
}

// Two rounds, one with the host killed and one with it stopped. Each sets a notification an hour
// ahead, a wakeup registration, and one due in 300 ms, which comes due during the 500 ms the host
// is down.
TEST_F(NotificationsTest, PendingNotificationsSurviveARestartOfTheHost) {
    struct Case {
        bool kill;
        const char16_t* dueWhileDown;
    };
    for (const Case& c : {Case{true, u"exit 5"}, Case{false, u"exit 6"}}) {
        SCOPED_TRACE(c.kill ? "host killed" : "host stopped");
        HANDLE later = SetPeriod(kProbe, u"exit 4", DeviceLocalIn(3600 * 1000));
        ASSERT_NE(later, nullptr);
        ASSERT_TRUE(CeRunAppAtEvent(kProbe.c_str(), NOTIFICATION_EVENT_WAKEUP));
        HANDLE soon = SetPeriod(kProbe, c.dueWhileDown, DeviceLocalIn(300));
        ASSERT_NE(soon, nullptr);
        std::vector<HANDLE> before = NotificationHandles();
        ASSERT_EQ(before.size(), 3u);

        // Either way of ending the host must keep the pending records.
        if (c.kill)
            device.KillHost();
        else
            device.StopHost();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        device.StartHost();

        // What came due while the host was down fires as it starts.
        std::string due = "\"" + platform::ToUtf8(c.dueWhileDown) + "\"";
        EXPECT_TRUE(device.WaitForLog("process.start", due));
        std::vector<HANDLE> after = NotificationHandles();
        // The one that fired is dropped; the other two keep their handles and their order.
        before.erase(std::find(before.begin(), before.end(), soon));
        EXPECT_EQ(after, before) << "the same handles name the same notifications";
        std::vector<BYTE> buffer;
        const CE_NOTIFICATION_INFO_HEADER* info = Record(later, buffer);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::u16string(info->pcent->lpszArguments), u"exit 4");

        // Clearing both leaves nothing for the next round. NOTIFICATION_EVENT_NONE removes the
        // program's event registration.
        ASSERT_TRUE(CeClearUserNotification(later));
        ASSERT_TRUE(CeRunAppAtEvent(kProbe.c_str(), NOTIFICATION_EVENT_NONE));
        EXPECT_TRUE(NotificationHandles().empty());
    }
}

TEST_F(NotificationsTest, RunAppAtTimeReplacesTheProgramsEarlierRequest) {
    SYSTEMTIME later = DeviceLocalIn(3600 * 1000);
    SYSTEMTIME soon = DeviceLocalIn(400);
    ASSERT_TRUE(CeRunAppAtTime(kProbe.c_str(), &later));
    // The same program in other letter case replaces the first request instead of adding a second.
    // The request's argument is AppRunAtTime.
    ASSERT_TRUE(CeRunAppAtTime(u"\\WINDOWS\\Probe.exe", &soon));
    std::vector<HANDLE> handles = NotificationHandles();
    ASSERT_EQ(handles.size(), 1u);
    std::vector<BYTE> buffer;
    const CE_NOTIFICATION_INFO_HEADER* info = Record(handles[0], buffer);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(SameTime(info->pcent->stStartTime, soon));
    EXPECT_EQ(std::u16string(info->pcent->lpszArguments), u"AppRunAtTime");

    ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\probe.exe \"AppRunAtTime\""));
    EXPECT_TRUE(NotificationHandles().empty());
    // Without a time the request goes.
    ASSERT_TRUE(CeRunAppAtTime(kProbe.c_str(), &later));
    ASSERT_EQ(NotificationHandles().size(), 1u);
    ASSERT_TRUE(CeRunAppAtTime(kProbe.c_str(), nullptr));
    EXPECT_TRUE(NotificationHandles().empty());
}

TEST_F(NotificationsTest, EnumerationReturnsTheRecordsAndClearRemovesThem) {
    std::u16string app = kProbe, args = u"exit 1", title = u"Title", text = u"Some text",
                   sound = u"\\Windows\\Alarm1.wav", woken = u"woken";
    SYSTEMTIME start = DeviceLocalIn(3600 * 1000), end = DeviceLocalIn(7200 * 1000);
    // In order: size, type, event, application, arguments, start and end time. The user record
    // below holds its flags, title, text, sound and nMaxSound.
    CE_NOTIFICATION_TRIGGER trigger{sizeof trigger, CNT_PERIOD, 0,  app.data(),
                                    args.data(),    start,      end};
    CE_USER_NOTIFICATION user{
        PUN_DIALOG | PUN_SOUND, title.data(), text.data(), sound.data(), 3, 0};
    HANDLE alarm = CeSetUserNotificationEx(nullptr, &trigger, &user);
    ASSERT_NE(alarm, nullptr) << GetLastError();
    CE_NOTIFICATION_TRIGGER wakeTrigger{
        sizeof trigger, CNT_EVENT, NOTIFICATION_EVENT_WAKEUP, app.data(), woken.data(), {}, {}};
    HANDLE wake = CeSetUserNotificationEx(nullptr, &wakeTrigger, nullptr);
    ASSERT_NE(wake, nullptr) << GetLastError();

    HANDLE one[1];
    DWORD needed = 0;
    // One slot is too few for two handles. The call fails and reports the 2 needed.
    EXPECT_FALSE(CeGetUserNotificationHandles(one, 1, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, 2u);
    HANDLE two[2];
    ASSERT_TRUE(CeGetUserNotificationHandles(two, 2, &needed));
    // Handles come back in the order the notifications were set.
    EXPECT_EQ(two[0], alarm);
    EXPECT_EQ(two[1], wake);

    DWORD size = 0;
    EXPECT_FALSE(CeGetUserNotification(alarm, 0, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // The buffer is 64 bytes larger than needed and filled with 0xCC, so any write past `size`
    // would change buffer[size].
    std::vector<BYTE> buffer(size + 64, 0xCC);
    // One byte short fails and reports the full size needed again.
    EXPECT_FALSE(CeGetUserNotification(alarm, size - 1, &needed, buffer.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, size);
    ASSERT_TRUE(CeGetUserNotification(alarm, size, &needed, buffer.data()));
    EXPECT_EQ(buffer[size], 0xCC) << "nothing is written past the size it asked for";
    // Every sub-record and string must lie within the first `size` bytes of the buffer.
    auto inside = [&](const void* p) {
        auto* b = static_cast<const BYTE*>(p);
        return b >= buffer.data() && b < buffer.data() + size;
    };
    const auto* info = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    EXPECT_EQ(info->hNotification, alarm);
    EXPECT_EQ(info->dwStatus, 0u);
    ASSERT_TRUE(inside(info->pcent) && inside(info->pceun));
    const CE_NOTIFICATION_TRIGGER& t = *info->pcent;
    EXPECT_EQ(t.dwSize, sizeof(CE_NOTIFICATION_TRIGGER));
    EXPECT_EQ(t.dwType, DWORD(CNT_PERIOD));
    ASSERT_TRUE(inside(t.lpszApplication) && inside(t.lpszArguments));
    EXPECT_EQ(std::u16string(t.lpszApplication), kProbe);
    EXPECT_EQ(std::u16string(t.lpszArguments), u"exit 1");
    EXPECT_TRUE(SameTime(t.stStartTime, start));
    EXPECT_TRUE(SameTime(t.stEndTime, end));
    const CE_USER_NOTIFICATION& u = *info->pceun;
    EXPECT_EQ(u.ActionFlags, DWORD(PUN_DIALOG | PUN_SOUND));
    ASSERT_TRUE(inside(u.pwszDialogTitle) && inside(u.pwszDialogText) && inside(u.pwszSound));
    EXPECT_EQ(std::u16string(u.pwszDialogTitle), title);
    EXPECT_EQ(std::u16string(u.pwszDialogText), text);
    EXPECT_EQ(std::u16string(u.pwszSound), sound);
    EXPECT_EQ(u.nMaxSound, 3u);

    std::vector<BYTE> wakeBuffer;
    const CE_NOTIFICATION_INFO_HEADER* w = Record(wake, wakeBuffer);
    ASSERT_NE(w, nullptr);
    // An event registration made without a user notification has none in its record.
    EXPECT_EQ(w->pceun, nullptr);
    EXPECT_EQ(w->pcent->dwType, DWORD(CNT_EVENT));
    EXPECT_EQ(w->pcent->dwEvent, DWORD(NOTIFICATION_EVENT_WAKEUP));
    EXPECT_EQ(std::u16string(w->pcent->lpszArguments), u"woken");

    EXPECT_TRUE(CeClearUserNotification(alarm));
    // After clearing, the handle is invalid both for clearing and for reading.
    EXPECT_FALSE(CeClearUserNotification(alarm));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CeGetUserNotification(alarm, size, &needed, buffer.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(NotificationHandles(), std::vector<HANDLE>{wake});
    EXPECT_TRUE(device.WaitForLog("notification.clear", HandleText(alarm)));
}

// One ApplyUserNotificationChanges call applies six changes in order. Each row reports its own
// dwError and handle, and the call itself succeeds even though some rows fail.
TEST_F(NotificationsTest, ABatchOfChangesActsAsItsSingleCallsInOneRequest) {
    std::u16string app = kProbe, args = u"exit 0";
    HANDLE old = SetPeriod(kProbe, u"old", DeviceLocalIn(3600 * 1000));
    HANDLE kept = SetPeriod(kProbe, u"kept", DeviceLocalIn(3600 * 1000));
    ASSERT_TRUE(old && kept);
    CE_NOTIFICATION_TRIGGER later{sizeof later,
                                  CNT_PERIOD,
                                  0,
                                  app.data(),
                                  args.data(),
                                  DeviceLocalIn(7200 * 1000),
                                  DeviceLocalIn(7300 * 1000)};
    CE_NOTIFICATION_TRIGGER wrongSize = later;
    wrongSize.dwSize = 3;
    CE_NOTIFICATION_TRIGGER noProgram = later;
    noProgram.lpszApplication = nullptr;
    // A row's first field names a handle to clear, or receives the new handle. The second names a
    // notification to replace, and the third is the trigger. dwError starts at 99, so each row's
    // result must be written.
    USER_NOTIFICATION_CHANGE changes[] = {
        {nullptr, nullptr, &later, nullptr, nullptr, 99},
        {old, nullptr, nullptr, nullptr, nullptr, 99},
        {old, nullptr, nullptr, nullptr, nullptr, 99},         // gone already
        {nullptr, nullptr, &wrongSize, nullptr, nullptr, 99},  // refused by the platform
        {nullptr, nullptr, &noProgram, nullptr, nullptr, 99},  // refused by the host
        {nullptr, kept, &later, nullptr, nullptr, 99},
    };
    ASSERT_TRUE(ApplyUserNotificationChanges(changes, 6)) << GetLastError();
    std::vector<DWORD> errors;
    for (const auto& c : changes) errors.push_back(c.dwError);
    EXPECT_EQ(errors, (std::vector<DWORD>{0, 0, ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER,
                                          ERROR_INVALID_PARAMETER, 0}));
    HANDLE added = changes[0].hNotification;
    // The added handle is one more than kept, the last handle given before, so the batch numbers
    // handles just as single calls would.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(added), reinterpret_cast<std::uintptr_t>(kept) + 1)
        << "the handle a single call would have given";
    EXPECT_EQ(changes[1].hNotification, nullptr);
    EXPECT_EQ(changes[4].hNotification, nullptr);
    EXPECT_EQ(changes[5].hNotification, kept) << "a replaced notification keeps its handle";
    EXPECT_EQ(NotificationHandles(), (std::vector<HANDLE>{kept, added}));
    std::vector<BYTE> buffer;
    const CE_NOTIFICATION_INFO_HEADER* info = Record(kept, buffer);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(SameTime(info->pcent->stStartTime, later.stStartTime));
    EXPECT_EQ(std::u16string(info->pcent->lpszArguments), u"exit 0");
    // The log tells each change made, as for its own call.
    EXPECT_TRUE(device.WaitForLog("notification.clear", HandleText(old)));
    EXPECT_TRUE(device.WaitForLog("notification.set", HandleText(kept) + "at"));

    // A null list with a count of 0 succeeds; a null list with a nonzero count fails.
    EXPECT_TRUE(ApplyUserNotificationChanges(nullptr, 0)) << "no changes is nothing to do";
    EXPECT_FALSE(ApplyUserNotificationChanges(nullptr, 2));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Each case changes one field of a good trigger, and each must give no handle and
// ERROR_INVALID_PARAMETER.
TEST_F(NotificationsTest, MalformedRequestsFailWithTheirError) {
    std::u16string app = kProbe, none;
    SYSTEMTIME later = DeviceLocalIn(3600 * 1000), earlier = DeviceLocalIn(1800 * 1000);
    SYSTEMTIME noDate = later;
    // Month 13 makes an invalid date.
    noDate.wMonth = 13;
    const CE_NOTIFICATION_TRIGGER good{sizeof good, CNT_PERIOD, 0,    app.data(),
                                       nullptr,     later,      later};
    struct Case {
        const char* what;
        CE_NOTIFICATION_TRIGGER trigger;
        DWORD error;
    };
    std::vector<Case> cases = {
        {"size", good, ERROR_INVALID_PARAMETER},
        {"type", good, ERROR_INVALID_PARAMETER},
        {"end before start", good, ERROR_INVALID_PARAMETER},
        {"no date", good, ERROR_INVALID_PARAMETER},
        {"no program, no alarm", good, ERROR_INVALID_PARAMETER},
        {"event 0", good, ERROR_INVALID_PARAMETER},
        {"event without program", good, ERROR_INVALID_PARAMETER},
    };
    cases[0].trigger.dwSize = 8;
    cases[1].trigger.dwType = 9;
    cases[2].trigger.stEndTime = earlier;
    cases[3].trigger.stStartTime = noDate;
    // An empty program name with no user notification counts as having no program.
    cases[4].trigger.lpszApplication = none.data();
    cases[5].trigger.dwType = CNT_EVENT;
    cases[6].trigger.dwType = CNT_EVENT;
    cases[6].trigger.dwEvent = NOTIFICATION_EVENT_WAKEUP;
    cases[6].trigger.lpszApplication = nullptr;
    for (Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CeSetUserNotificationEx(nullptr, &c.trigger, nullptr), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    CE_NOTIFICATION_TRIGGER valid = good;
    // 4242 names no notification, so replacing it fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(CeSetUserNotificationEx(reinterpret_cast<HANDLE>(4242), &valid, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CeSetUserNotification(nullptr, app.c_str(), &later, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(CeRunAppAtTime(nullptr, &later));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // An event number not supported on this platform is refused with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(CeRunAppAtEvent(app.c_str(), 12));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    // None of the refused requests left a notification behind.
    EXPECT_TRUE(NotificationHandles().empty());
}

// The alarm is logged with its title, text and sound, and its program is not started. A
// notification for a program that does not exist logs process.fail with error 2,
// ERROR_FILE_NOT_FOUND, and the host keeps running.
TEST_F(NotificationsTest, UserNotificationLogsItsAlarmAndAMissingProgramIsLoggedNotFatal) {
    std::u16string title = u"Wake up", text = u"Meeting at nine", sound = u"\\Windows\\Alarm1.wav";
    CE_USER_NOTIFICATION user{
        PUN_DIALOG | PUN_SOUND, title.data(), text.data(), sound.data(), 1, 0};
    SYSTEMTIME at = DeviceLocalIn(200);
    HANDLE alarm = CeSetUserNotification(nullptr, u"\\Windows\\clock.exe", &at, &user);
    ASSERT_NE(alarm, nullptr) << GetLastError();
    HANDLE missing = SetPeriod(u"\\Windows\\absent.exe", u"x", DeviceLocalIn(200));
    ASSERT_NE(missing, nullptr);

    EXPECT_TRUE(device.WaitForLog("notification.alarm",
                                  HandleText(alarm) + "title \"Wake up\" text \"Meeting at nine\" "
                                                      "sound \"\\Windows\\Alarm1.wav\""));
    EXPECT_TRUE(
        device.WaitForLog("process.fail", "\\Windows\\absent.exe could not start (error 2)"));
    auto log = device.Log();
    EXPECT_EQ(FindLog(log, "process.start", "clock.exe"), -1) << "an alarm's owner is not started";
    EXPECT_TRUE(NotificationHandles().empty());
}

TEST_F(NotificationsTest, EmuctlSetsListsAndFiresNotifications) {
    std::string out;
    ASSERT_EQ(device.Emuctl({"notify", "--at", "2030-01-02 03:04:05.25", "--app",
                             "\\Windows\\probe.exe", "--args", "exit 2"},
                            &out),
              0)
        << out;
    // Seconds are printed with three decimals, so .25 appears as .250.
    EXPECT_NE(out.find(" at 2030-01-02 03:04:05.250"), std::string::npos) << out;
    ASSERT_EQ(device.Emuctl({"notifications"}, &out), 0) << out;
    EXPECT_NE(out.find("2030-01-02 03:04:05.250 \\Windows\\probe.exe \"exit 2\""),
              std::string::npos)
        << out;
    // "probe" alone is accepted as the program and logged under its full path; "+0.3" is a time
    // relative to now.
    ASSERT_EQ(device.Emuctl({"notify", "--app", "probe", "--at", "+0.3", "--args", "exit 6"}, &out),
              0)
        << out;
    EXPECT_TRUE(device.WaitForLog("process.start", "\\Windows\\probe.exe \"exit 6\""));

    // Each wrong use must exit with a nonzero status and print a single line starting with
    // "emuctl: ". The cases are: no time, a word as the time, four decimal digits, --at with no
    // value, an unknown option, the 30th of February, and an extra argument.
    const std::vector<std::vector<std::string>> wrong = {
        {"notify"},
        {"notify", "--at", "tomorrow", "--app", "probe"},
        {"notify", "--at", "2030-01-02 03:04:05.2500", "--app", "probe"},
        {"notify", "--at"},
        {"notify", "--at", "+1", "--bogus", "x"},
        {"notify", "--at", "2030-02-30 10:00", "--app", "probe"},
        {"notifications", "extra"},
    };
    for (const auto& args : wrong) {
        EXPECT_NE(device.Emuctl(args, &out), 0) << args[0];
        EXPECT_EQ(out.rfind("emuctl: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // --help succeeds, and its output starts with the usage line for that command.
    for (const char* command : {"notify", "notifications"}) {
        ASSERT_EQ(device.Emuctl({command, "--help"}, &out), 0);
        EXPECT_EQ(out.rfind(std::string("usage: emuctl ") + command, 0), 0u) << out;
    }
}

// A kill -9 of the host at the worst moments of firing a notification: after
// its firing is logged and before its program starts, and after the start
// before the notification is dropped. None is lost: the host that comes back
// starts the program, at most once more than it was started already.
TEST(NotificationKillTest, ADueNotificationSurvivesAKillWhileItFires) {
    struct Case {
        const char* moment;
        // At "fired", only the second host starts the program, once. At "started", the first host
        // started it before dying and the second starts it again, for 2.
        int starts;  // of the program, across both hosts
    } cases[] = {{"fired", 1}, {"started", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TestDevice device;
        ::setenv("HW_HOST_KILL_AT", c.moment, 1);
        device.StartHost();
        ::unsetenv("HW_HOST_KILL_AT");
        device.Install("probe", "\\Windows\\probe.exe");
        ASSERT_NE(SetPeriod(kProbe, u"exit 5", DeviceLocalIn(200)), nullptr);
        ASSERT_TRUE(device.WaitForLog("notification.fire", "\"exit 5\""));
        // The host counts as gone once its socket refuses connections.
        auto hostGone = [&] {
            int fd = hw::ConnectUnix(device.Layout().Socket());
            if (fd >= 0) ::close(fd);
            return fd < 0;
        };
        ASSERT_TRUE(hw::test::WaitUntil(hostGone)) << "the host did not kill itself";
        device.KillHost();  // collects it

        device.StartHost();
        auto starts = [&] {
            int n = 0;
            for (const auto& e : device.Log())
                n += e.kind == "process.start" && e.text.find("\"exit 5\"") != std::string::npos;
            return n;
        };
        EXPECT_TRUE(hw::test::WaitUntil([&] { return starts() >= c.starts; }))
            << starts() << " starts";
        // After the program has started, the notification must be dropped.
        EXPECT_TRUE(hw::test::WaitUntil([] { return NotificationHandles().empty(); }));
        EXPECT_EQ(starts(), c.starts);
    }
}

}  // namespace
