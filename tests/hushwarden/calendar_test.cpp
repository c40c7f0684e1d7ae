// The calendar on a whole device: appointments imported from an iCalendar file
// and added with emuctl, read through the platform's object model, and the
// CalendarTask the engine makes of them at different times of the day.
#include "calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "calendar_tags.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// The fixture's appointments give the subjects, times and exceptions that every expected value
// below depends on.
const std::string kFixture = std::string(HW_FIXTURE_DIR) + "/calendar_tags.ics";

// What RefreshCalendarTask asked to arm, in order.
std::vector<std::pair<int, int>> g_armed;
void RecordArm(int event, int counter) {
    g_armed.emplace_back(event, counter);
}

class CalendarTest : public ::testing::Test {
protected:
    // Each test starts with the host running, the fixture imported, and a table that is zeroed
    // before ResetTaskTable sees it.
    void SetUp() override {
        device.StartHost();
        std::string out;
        ASSERT_EQ(device.Emuctl({"calendar", "import", kFixture}, &out), 0) << out;
        std::memset(&table, 0, sizeof table);
        ResetTaskTable(table);
        g_armed.clear();
    }
    // Resetting at the end as well keeps whatever RefreshCalendarTask put in the table from
    // outliving the test.
    void TearDown() override { ResetTaskTable(table); }

    // An ASSERT in this helper returns only from the helper, so the test goes on after a failed
    // SetLocalTime.
    void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
        SYSTEMTIME t{year, month, 0, day, hour, minute, 0, 0};
        ASSERT_TRUE(SetLocalTime(&t));
    }
    const TaskRecord& Task() const { return table.slots[kCalendarSlot]; }
    // "(none)" stands for a null text1, which is how the cases expect an empty task.
    std::u16string Text1() const { return Task().text1 ? Task().text1 : u"(none)"; }

    TestDevice device;
    TaskTable table;
};

// Empty tasks are expected with 100 for startTime, endHour and endMinute.
struct Expected {
    const char* when;
    WORD year, month, day, hour, minute;
    LONG kind;
    WORD startTime, endHour, endMinute;
    const char16_t* subject;
};

// The hour goes in the high byte and the minute in the low byte: HM(9, 30) is 9 * 256 + 30 = 2334.
constexpr WORD HM(int h, int m) {
    return WORD(h << 8 | m);
}

// The cases share one table and run in order, so each refresh starts from the task the case before
// it left.
TEST_F(CalendarTest, TheCalendarTaskIsTheTaggedAppointmentThatMattersNext) {
    const Expected cases[] = {
        // The lunch starts in 40 minutes; the untagged team lunch starting
        // sooner does not hide it.
        {"lunch ahead", 2026, 3, 2, 11, 20, 4, HM(12, 0), 13, 0, u"Lunch #s#"},
        // In progress: chosen through its end, the untagged one still ignored.
        {"lunch running", 2026, 3, 2, 12, 10, 4, HM(12, 0), 13, 0, u"Lunch #s#"},
        {"after lunch", 2026, 3, 2, 13, 5, TaskKindEmpty, 100, 100, 100, u"(none)"},
        // Starts in two hours (UTC times in the file), ends within the day.
        {"flight", 2026, 3, 4, 8, 0, 1, HM(10, 0), 20, 0, u"Flight to Lisbon #f#"},
        // Starts in two hours but ends after a day: not a candidate.
        {"conference", 2026, 3, 6, 8, 0, TaskKindEmpty, 100, 100, 100, u"(none)"},
        // The weekly standup: a tagged exception moves it to 10:00 as vibrate...
        {"moved standup", 2026, 3, 16, 8, 30, 5, HM(10, 0), 11, 0, u"Standup #s#"},
        // ...an untagged exception takes that Monday's standup out of the choice...
        {"untagged standup", 2026, 3, 23, 8, 30, TaskKindEmpty, 100, 100, 100, u"(none)"},
        // ...a plain Monday is today's occurrence, in summer time as in winter...
        {"plain standup", 2026, 3, 30, 8, 30, 4, HM(9, 0), 9, 30, u"Standup #s#"},
        // ...and a deleted one is not there.
        {"deleted standup", 2026, 4, 6, 8, 30, TaskKindEmpty, 100, 100, 100, u"(none)"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.when);
        SetClock(c.year, c.month, c.day, c.hour, c.minute);
        RefreshCalendarTask(table, RecordArm);
        EXPECT_EQ(Task().kind, c.kind);
        EXPECT_EQ(Task().startTime, c.startTime);
        EXPECT_EQ(Task().endHour, c.endHour);
        EXPECT_EQ(Task().endMinute, c.endMinute);
        EXPECT_EQ(Text1(), c.subject);
        // Every case, including those with an empty task, must keep kRuleDaily in the flags.
        EXPECT_EQ(Task().flags, kRuleDaily) << "the calendar task keeps the daily rule";
    }
}

// Both events, 46 and 47, are armed with counter 0 whenever the calendar task differs from what
// the table held before the refresh.
TEST_F(CalendarTest, ARefreshArmsBothEventsOnlyWhenTheTaskChanged) {
    SetClock(2026, 3, 2, 11, 20);
    RefreshCalendarTask(table, RecordArm);
    EXPECT_EQ(Task().endKind, 3) << "the normal profile comes back after a silent window";
    const std::vector<std::pair<int, int>> both = {{46, 0}, {47, 0}};
    EXPECT_EQ(g_armed, both);

    g_armed.clear();
    SetClock(2026, 3, 2, 12, 10);
    RefreshCalendarTask(table, RecordArm);
    // At 12:10 the same lunch is chosen again, so nothing is armed.
    EXPECT_TRUE(g_armed.empty()) << "the same appointment, unchanged";

    // A time change makes the program empty the task first: then it re-arms.
    table.slots[kCalendarSlot].kind = TaskKindEmpty;
    RefreshCalendarTask(table, RecordArm);
    EXPECT_EQ(g_armed, both);

    // The window is over: the task empties and its notifications go.
    g_armed.clear();
    SetClock(2026, 3, 2, 13, 5);
    RefreshCalendarTask(table, RecordArm);
    EXPECT_EQ(Task().kind, TaskKindEmpty);
    // Emptying the task also arms both events, in the same order.
    EXPECT_EQ(g_armed, both);
}

TEST_F(CalendarTest, AnAppointmentAddedWithEmuctlIsSeenAtTheNextRefresh) {
    // At 07:00 nothing tagged is ahead, so the added appointment is the only thing that can fill
    // the task at the next refresh.
    SetClock(2026, 5, 12, 7, 0);
    RefreshCalendarTask(table, RecordArm);
    EXPECT_EQ(Task().kind, TaskKindEmpty);
    std::string out;
    ASSERT_EQ(device.Emuctl({"calendar", "add", "--subject", "Cinema #m# #s#", "--start",
                             "2026-05-12 07:30", "--end", "2026-05-12 10:00", "--weekly"},
                            &out),
              0)
        << out;
    // No restart or re-import happens between the two refreshes; the second one sees the add
    // alone.
    RefreshCalendarTask(table, RecordArm);
    EXPECT_EQ(Task().kind, 5);
    EXPECT_EQ(Task().startTime, HM(7, 30));
    EXPECT_EQ(Text1(), u"Cinema #m# #s#");
    // The host logs the add with its subject, times and the repeat rule that --weekly becomes.
    EXPECT_TRUE(device.WaitForLog("calendar.add",
                                  "\"Cinema #m# #s#\" 2026-05-12 07:30 to "
                                  "2026-05-12 10:00, repeats FREQ=WEEKLY"));
}

TEST_F(CalendarTest, TheObjectModelFollowsComRules) {
    void* object = nullptr;
    // Before CoInitializeEx, creation fails with CO_E_NOTINITIALIZED.
    EXPECT_EQ(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER, IID_ICalendarApp,
                               &object),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // A second initialization on the same thread gives S_FALSE and must be balanced, so after the
    // next line one initialization remains.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    // An interface id passed as the class id is not a registered class.
    EXPECT_EQ(CoCreateInstance(IID_ICalendarFolder, nullptr, CLSCTX_INPROC_SERVER, IID_ICalendarApp,
                               &object),
              REGDB_E_CLASSNOTREG);
    // Asking the application class for an items interface gives E_NOINTERFACE.
    EXPECT_EQ(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER, IID_ICalendarItems,
                               &object),
              E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER, IID_ICalendarApp,
                               nullptr),
              E_POINTER);

    ICalendarApp* app = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER, IID_ICalendarApp,
                               reinterpret_cast<void**>(&app)),
              S_OK);
    ICalendarFolder* folder = nullptr;
    // The folder is refused until Logon succeeds; after it, folder id 10 is refused as an invalid
    // argument.
    EXPECT_EQ(app->GetDefaultFolder(olFolderCalendar, &folder), E_FAIL) << "not logged on";
    ASSERT_EQ(app->Logon(0), S_OK);
    EXPECT_EQ(app->GetDefaultFolder(10, &folder), E_INVALIDARG);
    ASSERT_EQ(app->GetDefaultFolder(olFolderCalendar, &folder), S_OK);
    ICalendarItems* items = nullptr;
    ASSERT_EQ(folder->get_Items(&items), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    // The fixture's calendar holds five items, and index 5 is the weekly standup.
    EXPECT_EQ(count, 5);
    IDispatch* item = nullptr;
    EXPECT_EQ(items->Item(0, &item), E_INVALIDARG) << "items count from 1";
    EXPECT_EQ(items->Item(6, &item), E_INVALIDARG);
    ASSERT_EQ(items->Item(5, &item), S_OK);
    ICalendarAppointment* standup = nullptr;
    ASSERT_EQ(item->QueryInterface(IID_ICalendarAppointment, reinterpret_cast<void**>(&standup)),
              S_OK);
    // Releasing the IDispatch leaves a count of 1, the reference held through `standup`.
    EXPECT_EQ(item->Release(), 1u) << "the appointment holds the reference QueryInterface added";

    BSTR subject = nullptr;
    ASSERT_EQ(standup->get_Subject(&subject), S_OK);
    EXPECT_EQ(std::u16string(subject), u"Standup #s#");
    // The length counts characters, not bytes: "Standup #s#" is 11.
    EXPECT_EQ(SysStringLen(subject), 11u);
    SysFreeString(subject);
    VARIANT_BOOL recurring = VARIANT_FALSE;
    ASSERT_EQ(standup->get_IsRecurring(&recurring), S_OK);
    EXPECT_EQ(recurring, VARIANT_TRUE);
    DATE start = 0;
    ASSERT_EQ(standup->get_Start(&start), S_OK);
    SYSTEMTIME first{2026, 1, 0, 5, 9, 0, 0, 0};
    DATE expected = 0;
    SystemTimeToVariantTime(&first, &expected);
    // DATE counts days, so 1e-9 is far less than a second.
    EXPECT_NEAR(start, expected, 1e-9);

    ICalendarRecurrence* pattern = nullptr;
    ASSERT_EQ(standup->GetRecurrencePattern(&pattern), S_OK);
    ICalendarExceptions* exceptions = nullptr;
    ASSERT_EQ(pattern->get_Exceptions(&exceptions), S_OK);
    ASSERT_EQ(exceptions->get_Count(&count), S_OK);
    // The deleted occurrence is the third exception; it has no appointment, so get_AppointmentItem
    // fails and leaves the out pointer null.
    EXPECT_EQ(count, 3) << "two changed occurrences and a deleted one";
    ICalendarException* deleted = nullptr;
    ASSERT_EQ(exceptions->Item(3, &deleted), S_OK);
    ICalendarAppointment* none = nullptr;
    EXPECT_EQ(deleted->get_AppointmentItem(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // A count of 0 shows that this reference was the only one on the exception.
    EXPECT_EQ(deleted->Release(), 0u);

    SYSTEMTIME later{2026, 3, 0, 30, 9, 0, 0, 0};
    DATE occurrenceDate = 0;
    SystemTimeToVariantTime(&later, &occurrenceDate);
    ICalendarAppointment* occurrence = nullptr;
    ASSERT_EQ(pattern->GetOccurrence(occurrenceDate, &occurrence), S_OK);
    DATE end = 0;
    ASSERT_EQ(occurrence->get_End(&end), S_OK);
    // Thirty minutes is 30 / 1440 of a day, the standup's length.
    EXPECT_NEAR(end - occurrenceDate, 30.0 / 1440.0, 1e-9);
    EXPECT_EQ(occurrence->Release(), 0u);
    // One day after a Monday occurrence is a Tuesday, which the Monday-only series does not meet.
    EXPECT_EQ(pattern->GetOccurrence(occurrenceDate + 1, &occurrence), E_FAIL) << "a Tuesday";
    EXPECT_EQ(occurrence, nullptr);

    // Each object falls to a count of 0, released in the reverse of the order it was obtained, and
    // Logoff comes before the application's last Release.
    EXPECT_EQ(exceptions->Release(), 0u);
    EXPECT_EQ(pattern->Release(), 0u);
    EXPECT_EQ(standup->Release(), 0u);
    EXPECT_EQ(items->Release(), 0u);
    EXPECT_EQ(folder->Release(), 0u);
    EXPECT_EQ(app->Logoff(), S_OK);
    EXPECT_EQ(app->Release(), 0u);
    CoUninitialize();
}

TEST_F(CalendarTest, EmuctlListsAndRefusesABadFileWithOneLine) {
    std::string out;
    ASSERT_EQ(device.Emuctl({"calendar", "list"}, &out), 0) << out;
    // Listed lines give start, end and subject with two spaces between them; a series adds its
    // rule, and each exception follows indented.
    EXPECT_NE(out.find("2026-03-02 12:00  2026-03-02 13:00  Lunch #s#\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("2026-01-05 09:00  2026-01-05 09:30  Standup #s#  [repeats "
                       "FREQ=WEEKLY;BYDAY=MO]\n"
                       "    except 2026-03-16 09:00: 2026-03-16 10:00  2026-03-16 11:00  Standup "
                       "with the board #m#\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("    except 2026-04-06 09:00: deleted\n"), std::string::npos) << out;
    std::string before = out;

    // An event without DTSTART makes the whole file invalid.
    std::string bad = (device.Dir() / "bad.ics").string();
    {
        std::FILE* f = std::fopen(bad.c_str(), "w");
        std::fputs(
            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:no start\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n",
            f);
        std::fclose(f);
    }
    EXPECT_NE(device.Emuctl({"calendar", "import", bad}, &out), 0);
    // A refusal is one line of output that names the missing property, and the host logs it.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("emuctl: calendar import: ", 0), 0u) << out;
    EXPECT_NE(out.find("DTSTART"), std::string::npos) << out;
    EXPECT_TRUE(device.WaitForLog("calendar.fail", "import refused"));
    ASSERT_EQ(device.Emuctl({"calendar", "list"}, &out), 0);
    // Comparing with the earlier listing shows that nothing from the refused file was kept.
    EXPECT_EQ(out, before) << "a refused file changes nothing";

    // Each of these must fail with one line: no subcommand, an unknown subcommand, February 30, an
    // unknown FREQ and a missing file.
    const std::vector<std::vector<std::string>> wrong = {
        {"calendar"},
        {"calendar", "move"},
        {"calendar", "add", "--subject", "x", "--start", "2026-02-30 10:00", "--end",
         "2026-03-01 10:00"},
        {"calendar", "add", "--subject", "x", "--start", "2026-03-01 10:00", "--end",
         "2026-03-01 11:00", "--rrule", "FREQ=SOMETIMES"},
        {"calendar", "import", (device.Dir() / "missing.ics").string()},
    };
    for (const auto& args : wrong) {
        EXPECT_NE(device.Emuctl(args, &out), 0) << args.back();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // --help succeeds and shows the usage of add.
    EXPECT_EQ(device.Emuctl({"calendar", "--help"}, &out), 0);
    EXPECT_NE(out.find("usage: emuctl calendar add"), std::string::npos);
}

// A day as programs see it: single appointments, today's occurrence of a
// series as its exception leaves it, one that runs into the day; a deleted
// occurrence is not there.
TEST_F(CalendarTest, EmuctlListsTheOccurrencesOfADay) {
    // Each day's listing must match exactly, order included; an overlapping conference is listed
    // on its second day.
    const struct {
        const char* day;
        const char* out;
    } cases[] = {
        {"2026-03-02",
         "2026-03-02 09:00  2026-03-02 09:30  Standup #s#  [recurring]\n"
         "2026-03-02 11:30  2026-03-02 12:30  Team lunch\n"
         "2026-03-02 12:00  2026-03-02 13:00  Lunch #s#\n"},
        {"2026-03-16",
         "2026-03-16 10:00  2026-03-16 11:00  Standup with the board #m#  [recurring]\n"},
        {"2026-03-07", "2026-03-06 10:00  2026-03-07 12:00  Conference #w#\n"},
        {"2026-04-06", "no appointments on 2026-04-06\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_EQ(device.Emuctl({"calendar", "list", "--day", c.day}, &out), 0) << out;
        EXPECT_EQ(out, c.out) << c.day;
    }
    // Each bad --day value, whether its month, its day or its form is wrong, fails with the same
    // hint.
    for (const char* wrong : {"2026-13-01", "2026-02-30", "tomorrow"}) {
        std::string out;
        EXPECT_NE(device.Emuctl({"calendar", "list", "--day", wrong}, &out), 0) << wrong;
        EXPECT_NE(out.find("expected --day YYYY-MM-DD"), std::string::npos) << out;
    }
}

}  // namespace
