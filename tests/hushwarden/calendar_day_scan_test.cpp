// The day's scan of the calendar in one request: the items fetched with every
// series' occurrences of the day answer each occurrence question exactly as the
// series' own question to the calendar does, and a scan asks the host once for
// the day instead of once a series.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar.h"
#include "calendar_tags.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

const std::string kFixture = std::string(HW_FIXTURE_DIR) + "/calendar/day_scan.ics";

DATE Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0) {
    SYSTEMTIME t{year, month, 0, day, hour, minute, 0, 0};
    DATE date = 0;
    SystemTimeToVariantTime(&t, &date);
    return date;
}

// The calendar's application, logged on, and its folder; released in order.
struct OpenCalendar {
    OpenCalendar() {
        EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        EXPECT_EQ(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ICalendarApp, reinterpret_cast<void**>(&app)),
                  S_OK);
        if (!app) return;
        EXPECT_EQ(app->Logon(0), S_OK);
        EXPECT_EQ(app->GetDefaultFolder(olFolderCalendar, &folder), S_OK);
    }
    ~OpenCalendar() {
        if (folder) folder->Release();
        if (app) {
            app->Logoff();
            app->Release();
        }
        CoUninitialize();
    }
    ICalendarApp* app = nullptr;
    ICalendarFolder* folder = nullptr;
};

// One occurrence question's answer, as text to compare and to show.
std::string Answer(ICalendarAppointment* series, DATE at) {
    ICalendarRecurrence* pattern = nullptr;
    if (FAILED(series->GetRecurrencePattern(&pattern))) return "no pattern";
    ICalendarAppointment* occurrence = nullptr;
    HRESULT result = pattern->GetOccurrence(at, &occurrence);
    pattern->Release();
    if (FAILED(result)) return "failed " + std::to_string(result);
    BSTR subject = nullptr;
    DATE start = 0, end = 0;
    occurrence->get_Subject(&subject);
    occurrence->get_Start(&start);
    occurrence->get_End(&end);
    std::ostringstream text;
    text.precision(12);
    for (const WCHAR* c = subject; c && *c; ++c) text << char(*c);
    text << " " << start << " " << end;
    SysFreeString(subject);
    occurrence->Release();
    return text.str();
}

ICalendarAppointment* Appointment(ICalendarItems* items, int index) {
    IDispatch* item = nullptr;
    ICalendarAppointment* appointment = nullptr;
    if (FAILED(items->Item(index, &item))) return nullptr;
    item->QueryInterface(IID_ICalendarAppointment, reinterpret_cast<void**>(&appointment));
    item->Release();
    return appointment;
}

class CalendarDayScanTest : public ::testing::Test {
protected:
    void Import() {
        std::string out;
        ASSERT_EQ(device.Emuctl({"calendar", "import", kFixture}, &out), 0) << out;
    }
    TestDevice device;
};

// Days around the changes of the clocks in Europe (25 October, 28 March) and
// in America (1 November), a moved occurrence in a foreign zone, deleted ones,
// all-day occurrences and a series that meets a day four times.
TEST_F(CalendarDayScanTest, TheDaysItemsAnswerEveryOccurrenceQuestionAsTheCalendarDoes) {
    device.StartHost();
    Import();
    OpenCalendar calendar;
    ASSERT_NE(calendar.folder, nullptr);
    const WORD days[][3] = {{2026, 10, 24}, {2026, 10, 25}, {2026, 10, 26}, {2026, 10, 27},
                            {2026, 10, 28}, {2026, 10, 30}, {2026, 11, 1},  {2026, 11, 2},
                            {2027, 3, 28},  {2027, 3, 29}};
    int compared = 0;
    for (const auto& d : days) {
        DATE day = Date(d[0], d[1], d[2]);
        SCOPED_TRACE(std::to_string(d[0]) + "-" + std::to_string(d[1]) + "-" +
                     std::to_string(d[2]));
        ICalendarItems* asking = nullptr;
        ICalendarItems* ofDay = nullptr;
        ASSERT_EQ(calendar.folder->get_Items(&asking), S_OK);
        // Asked with a time of the day: the day is the one it falls on.
        ASSERT_EQ(calendar.folder->GetItemsOfDay(day + 0.6, &ofDay), S_OK);
        int count = 0, dayCount = 0;
        ASSERT_EQ(asking->get_Count(&count), S_OK);
        ASSERT_EQ(ofDay->get_Count(&dayCount), S_OK);
        ASSERT_EQ(count, 7);
        ASSERT_EQ(dayCount, count);
        for (int i = 1; i <= count; ++i) {
            ICalendarAppointment* own = Appointment(asking, i);
            ICalendarAppointment* fetched = Appointment(ofDay, i);
            ASSERT_TRUE(own && fetched);
            VARIANT_BOOL recurring = VARIANT_FALSE;
            own->get_IsRecurring(&recurring);
            DATE first = 0;
            own->get_Start(&first);
            if (recurring) {
                // The series' own time of day, as the scan asks, and every hour.
                std::vector<DATE> asks = {day + (first - std::floor(first))};
                for (int hour = 0; hour < 24; ++hour) asks.push_back(day + hour / 24.0);
                for (DATE at : asks) {
                    EXPECT_EQ(Answer(fetched, at), Answer(own, at)) << "item " << i << " at " << at;
                    ++compared;
                }
                // Another day is asked about as always.
                EXPECT_EQ(Answer(fetched, day + 1.3), Answer(own, day + 1.3)) << "item " << i;
            }
            own->Release();
            fetched->Release();
        }
        asking->Release();
        ofDay->Release();
    }
    EXPECT_EQ(compared, 10 * 6 * 25);
    ICalendarItems* none = nullptr;
    EXPECT_EQ(calendar.folder->GetItemsOfDay(std::nan(""), &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(calendar.folder->GetItemsOfDay(Date(2026, 10, 26), nullptr), E_POINTER);
}

// The scan's choice over that calendar at chosen moments.
TEST_F(CalendarDayScanTest, TheScanChoosesOverSeriesInSeveralZones) {
    device.StartHost();
    Import();
    const struct {
        const char* when;
        WORD year, month, day, hour, minute;
        LONG kind;
        WORD startTime, endHour, endMinute;
        const char16_t* subject;
    } cases[] = {
        // The standup moved from London's morning to 14:00 in Berlin starts in
        // half an hour: its exception is chosen, under the series' subject.
        {"moved standup", 2026, 10, 26, 13, 30, TaskKindSilent, 14 << 8, 14, 30,
         u"London standup #n#"},
        // The day the clocks go back: the UTC flight is at 20:00, not 21:00.
        {"flight after the change", 2026, 10, 25, 20, 30, TaskKindFlightMode, 20 << 8, 22, 0,
         u"Night flight #f#"},
        // A Friday: the call moved in Los Angeles' zone ends before the flight
        // does, and the standup starting in half an hour wins.
        {"plain standup", 2026, 10, 30, 9, 30, TaskKindNormal, 10 << 8, 10, 15,
         u"London standup #n#"},
        {"moved call", 2026, 10, 30, 17, 30, TaskKindVibrate, 18 << 8, 19, 0, u"Call with LA #s#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        SYSTEMTIME now{c.year, c.month, 0, c.day, c.hour, c.minute, 0, 0};
        ASSERT_TRUE(SetLocalTime(&now));
        TaskRecord record{};
        record.kind = TaskKindEmpty;
        EXPECT_TRUE(ScanCalendar(record));
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.startTime, c.startTime);
        EXPECT_EQ(record.endHour, c.endHour);
        EXPECT_EQ(record.endMinute, c.endMinute);
        EXPECT_EQ(std::u16string(record.text1 ? record.text1 : u""), c.subject);
        ReleaseTaskTexts(record);
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountTraced(const std::string& log, const std::string& request) {
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("trace ", 0) == 0 && line.find(" " + request + "(") != std::string::npos)
            ++count;
    return count;
}

TEST_F(CalendarDayScanTest, AScanAsksTheHostForTheDayOnceInsteadOfOnceASeries) {
    std::string out;
    ASSERT_EQ(device.Emuctl({"start", "--trace"}, &out), 0) << out;
    Import();
    SYSTEMTIME now{2026, 10, 0, 26, 13, 30, 0, 0};
    ASSERT_TRUE(SetLocalTime(&now));
    TaskRecord record{};
    record.kind = TaskKindEmpty;
    EXPECT_TRUE(ScanCalendar(record));
    ReleaseTaskTexts(record);
    // A request after the scan: once it is in the trace, so is the whole scan.
    ASSERT_EQ(device.Emuctl({"calendar", "list"}, &out), 0) << out;
    std::filesystem::path hostLog = device.Layout().Run() / "host.log";
    std::string log;
    EXPECT_TRUE(hw::test::WaitUntil(
        [&] {
            log = ReadFile(hostLog);
            return log.find(" emuctl: CalendarList(") != std::string::npos;
        },
        5));
    EXPECT_EQ(CountTraced(log, "CalendarList"), 2) << log;
    EXPECT_EQ(CountTraced(log, "CalendarDayInstances"), 1) << log;
    EXPECT_EQ(CountTraced(log, "CalendarOccurrence"), 0) << log;
    ASSERT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
}

}  // namespace
