/*
 * Builds the benchmark device that runs the installed program: the constructor writes a profile
 * without a SIM PIN, starts the host, installs the package through emuctl, creates the two
 * documents the schedule opens and opens the event log read-only. WriteSchedule, ImportCalendar
 * and SetRate prepare the device before StartProgram; WaitForMainWindow and EndProgram bracket the
 * program's run, and the caller owns the handles StartProgram returns until EndProgram closes
 * them. LogSince reads the log in pages. Free helpers supply the 23-task week schedule, a test
 * calendar, device-time conversions and a process's memory figures read from /proc.
 */
#include "program_device.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "database.h"
#include "device_config.h"
#include "run_emuctl.h"

namespace hw::bench {
namespace {

using hw::test::Task;

// Turns a task into a weekly one: flags 2 plus a weekday mask with Monday as 0x40 down to Sunday
// as 0x01.
ScheduleTask Weekly(ScheduleTask t, int weekdays) {
    t.flags = 2;
    t.weekdays = weekdays;
    return t;
}

// Reads the number after "name:" on a line of text; the leading newline in the search keeps "Pss"
// from matching inside "SwapPss", and ReadFile's added newline lets the first line match. strtoull
// skips the blanks after the colon. An absent field gives 0.
std::uint64_t Field(const std::string& text, const std::string& name) {
    size_t at = text.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    return std::strtoull(text.c_str() + at + name.size() + 2, nullptr, 10);
}

// A missing file reads as just "\n", so every Field of it is 0.
std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return "\n" + text.str();
}

}  // namespace

// Slots run 0 to 22, one task each, in the order they are pushed.
std::vector<ScheduleTask> WeekSchedule() {
    constexpr int kMon = 0x40, kTue = 0x20, kWed = 0x10, kThu = 0x08, kFri = 0x04, kSat = 0x02,
                  kSun = 0x01;
    std::vector<ScheduleTask> tasks;
    tasks.push_back(Task(0, 1, 23, 0, 6, 30));  // flight mode over night
    tasks.push_back(Task(1, 12, 7, 0, 8, 0));   // Bluetooth in the morning
    tasks.push_back(Weekly(Task(2, 13, 9, 0, 17, 0), kMon | kTue | kWed | kThu | kFri));
    tasks.push_back(Task(3, 4, 10, 0, 11, 0));  // silent
    tasks.push_back(Weekly(Task(4, 5, 14, 0, 15, 0), kMon | kWed | kFri));
    ScheduleTask notes = Task(5, 11, 8, 30);  // three times, five minutes apart
    notes.flags = 1 | 0x20;
    // Packs the 3 repetitions into the byte above the 5-minute gap: (3 << 8) | 5 = 773.
    notes.extra = (3u << 8) | 5u;
    notes.text1 = kDocumentName;
    tasks.push_back(notes);
    ScheduleTask screen = Task(6, 14, 12, 0, 13, 0);
    screen.extra = 3;  // every caller
    tasks.push_back(screen);
    ScheduleTask forward = Task(7, 2, 18, 0, 19, 0);
    forward.text1 = "Office";
    forward.text2 = "5550100";
    tasks.push_back(forward);
    tasks.push_back(Task(8, 3, 7, 30, 7, 45));
    ScheduleTask alarm = Task(9, 10, 6, 45);
    alarm.text2 = "Wake up";
    tasks.push_back(alarm);
    ScheduleTask monthly = Task(10, 12, 20, 0, 21, 0);
    monthly.flags = 4;
    monthly.day = 17;
    tasks.push_back(monthly);
    ScheduleTask once = Task(11, 13, 21, 30, 21, 50);
    once.flags = 0x10;
    once.year = 2026;
    once.month = 12;
    once.day = 19;
    tasks.push_back(once);
    tasks.push_back(Weekly(Task(12, 4, 22, 0, 22, 30), kSat | kSun));
    ScheduleTask agenda = Weekly(Task(13, 11, 12, 50), kTue | kThu);
    agenda.text1 = kDocumentName2;
    tasks.push_back(agenda);
    ScheduleTask monthlyAlarm = Task(14, 10, 13, 15);
    monthlyAlarm.flags = 4;
    monthlyAlarm.day = 18;
    monthlyAlarm.text2 = "Monthly";
    tasks.push_back(monthlyAlarm);
    ScheduleTask yearly = Task(15, 3, 16, 0, 16, 10);
    yearly.flags = 8;
    yearly.month = 12;
    yearly.day = 16;
    tasks.push_back(yearly);
    tasks.push_back(Task(16, 5, 19, 30, 19, 45));
    ScheduleTask saturdayScreen = Weekly(Task(17, 14, 15, 30, 15, 45), kSat);
    saturdayScreen.extra = 3;
    tasks.push_back(saturdayScreen);
    ScheduleTask mondayForward = Weekly(Task(18, 2, 11, 30, 11, 45), kMon);
    mondayForward.text1 = "Desk";
    mondayForward.text2 = "5550199";
    tasks.push_back(mondayForward);
    tasks.push_back(Task(19, 3, 5, 0, 5, 5));
    tasks.push_back(Task(20, 12, 16, 30, 16, 45));
    tasks.push_back(Task(21, 13, 6, 0, 6, 15));
    ScheduleTask disabled = Task(22, 12, 17, 30, 17, 40);
    // Adds 0x80 to the one-shot flag, for the schedule's disabled task.
    disabled.flags = 1 | 0x80;
    tasks.push_back(disabled);
    return tasks;
}

// Writes an iCalendar text with CRLF line ends: 59 single events plus one weekly standup on
// Monday, Wednesday and Friday from 2 November.
std::string BenchCalendar() {
    auto two = [](int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", n);
        return std::string(text);
    };
    const char* tags[] = {"", " #s#", "", "", " #m#", "", " #f#", ""};
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    // Event i falls on December day 1 + i % 30 at (8 + i % 10):15 and ends on the next full hour;
    // event 0 and event 30 both land on 1 December, 08:15 to 09:00. Every eighth event, starting
    // with event 1, carries " #s#".
    for (int i = 0; i < 59; ++i) {
        std::string day = "202612" + two(1 + i % 30);
        int hour = 8 + i % 10;
        ics += "BEGIN:VEVENT\r\nUID:appointment-" + std::to_string(i) + "\r\nSUMMARY:Appointment " +
               std::to_string(i) + tags[i % 8] + "\r\nDTSTART;TZID=Europe/Berlin:" + day + "T" +
               two(hour) + "1500\r\nDTEND;TZID=Europe/Berlin:" + day + "T" + two(hour + 1) +
               "0000\r\nEND:VEVENT\r\n";
    }
    ics +=
        "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:Standup #s#\r\n"
        "DTSTART;TZID=Europe/Berlin:20261102T091000\r\nDTEND;TZID=Europe/Berlin:20261102T092500\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\nEND:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

// A later task with the same slot overwrites the earlier one's fields, and keeps its texts where
// its own are empty.
void FillTaskTable(const std::vector<ScheduleTask>& tasks, TaskTable& table) {
    ResetTaskTable(table);
    for (const ScheduleTask& t : tasks) {
        TaskRecord& r = table.slots[t.slot];
        r.kind = t.kind;
        r.endKind = t.endKind;
        // Packs hour and minute into one word: 23:00 becomes 23 * 256 + 0 = 5888.
        r.startTime = WORD(t.startHour * 256 + t.startMinute);
        r.endHour = WORD(t.endHour);
        r.endMinute = WORD(t.endMinute);
        r.flags = BYTE(t.flags);
        r.weekdays = BYTE(t.weekdays);
        r.year = WORD(t.year);
        r.month = BYTE(t.month);
        r.day = BYTE(t.day);
        r.extra = t.extra;
        // Widens each byte into a UTF-16 unit, which keeps ASCII text as it is.
        std::u16string text1(t.text1.begin(), t.text1.end()), text2(t.text2.begin(), t.text2.end());
        if (!t.text1.empty()) ReplaceTaskText(&r.text1, CopyTaskText(text1.c_str()));
        if (!t.text2.empty()) ReplaceTaskText(&r.text2, CopyTaskText(text2.c_str()));
    }
}

// The profile has to be saved before StartHost, and the package installed before the documents and
// the event log are touched.
ProgramDevice::ProgramDevice() {
    // No SIM PIN: the end of a flight-mode window then needs nobody to type it.
    DeviceConfig config;
    config.simPin = "";
    std::string error;
    if (!config.Save(device_.Layout().Config(), error))
        Fail("cannot write the device's profile: " + error);
    device_.StartHost();
    std::string build = BinDir().parent_path().string();
    Emuctl({"install", "--build", build, std::string(HW_SOURCE_DIR) + "/package/hushwarden.pkg"});
    // The documents the kind-11 tasks open.
    auto menu = device_.Layout().Root() / "Windows" / "Start Menu";
    std::filesystem::create_directories(menu);
    // The documents go straight into the Start Menu folder under the names the kind-11 tasks
    // carry.
    std::ofstream(menu / kDocumentName) << "notes\n";
    std::ofstream(menu / kDocumentName2) << "agenda\n";
    db_ = host::Database::OpenReadOnly(device_.Layout().Database(), error);
    if (!db_) Fail("cannot read the device's event log: " + error);
}

ProgramDevice::~ProgramDevice() = default;

// Returns emuctl's exit status without failing; Emuctl builds on it and stops the benchmark on any
// status other than 0.
int ProgramDevice::EmuctlStatus(const std::vector<std::string>& args, std::string* output) {
    return hw::test::RunEmuctl(BinDir() / "emuctl", device_.Dir(), args, output);
}

std::string ProgramDevice::Emuctl(const std::vector<std::string>& args) {
    std::string text;
    if (EmuctlStatus(args, &text) != 0)
        Fail("emuctl " + (args.empty() ? std::string() : args[0]) + " failed: " + text);
    return text;
}

// Writes the file under My Documents\Hushwarden and then names it in the registry value Schedule;
// the program starts later with StartProgram.
void ProgramDevice::WriteSchedule(const std::vector<ScheduleTask>& tasks, const std::string& name) {
    hw::test::WriteScheduleFile(device_.Layout().Root() / "My Documents" / "Hushwarden" / name,
                                tasks);
    Emuctl({"reg", "set", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule", "sz", name});
}

// %g keeps the rate short: 2000 gives "2000" and 0.5 gives "0.5".
void ProgramDevice::SetRate(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    Emuctl({"time", "rate", text});
}

void ProgramDevice::ImportCalendar() {
    auto file = device_.Dir() / "bench-calendar.ics";
    std::ofstream(file, std::ios::binary) << BenchCalendar();
    Emuctl({"calendar", "import", file.string()});
}

// The command line is a writable empty array, because CreateProcessW may write into the buffer it
// gets.
PROCESS_INFORMATION ProgramDevice::StartProgram() {
    WCHAR line[] = u"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(u"\\Program Files\\Hushwarden\\Hushwarden.exe", line, nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, nullptr, &info))
        Fail("cannot start Hushwarden.exe: error " + std::to_string(GetLastError()));
    return info;
}

// Polls every 10 ms until a window of class Hushwarden exists and is visible, or the time is up.
bool ProgramDevice::WaitForMainWindow(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        HWND main = FindWindowW(u"Hushwarden", nullptr);
        if (main && IsWindowVisible(main)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ends the program through its own exit command rather than killing it, then closes both handles
// and clears info so it cannot be closed twice.
void ProgramDevice::EndProgram(PROCESS_INFORMATION& info) {
    HWND main = FindWindowW(u"Hushwarden", nullptr);
    if (!main) Fail("the main window is gone before the end");
    PostMessageW(main, WM_COMMAND, 1052, 0);  // IDM_EXIT
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
        Fail("Hushwarden.exe did not end within 10 s of IDM_EXIT");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    info = PROCESS_INFORMATION{};
}

// Pages of 1000 entries each start after the last id read so far; a page shorter than 1000 ends
// the loop, so a log with exactly 2000 new entries costs one extra, empty query.
std::vector<host::EventLog::Entry> ProgramDevice::LogSince(std::int64_t afterId) {
    host::EventLog log(*db_);
    std::vector<host::EventLog::Entry> all;
    for (;;) {
        auto page = log.Since(all.empty() ? afterId : all.back().id, 1000);
        all.insert(all.end(), page.begin(), page.end());
        if (page.size() < 1000) return all;
    }
}

// Device time in milliseconds since 1970 UTC: timegm reads the fields as UTC, whatever the local
// zone.
std::int64_t DeviceNowMs() {
    SYSTEMTIME universal{};
    GetSystemTime(&universal);
    tm t{};
    t.tm_year = universal.wYear - 1900;
    t.tm_mon = universal.wMonth - 1;
    t.tm_mday = universal.wDay;
    t.tm_hour = universal.wHour;
    t.tm_min = universal.wMinute;
    t.tm_sec = universal.wSecond;
    return std::int64_t(::timegm(&t)) * 1000 + universal.wMilliseconds;
}

// tm_isdst of -1 lets mktime decide whether summer time applies on that date in the local zone.
std::int64_t DeviceMs(int year, int month, int day, int hour, int minute, int second) {
    // The attached process runs in the device's time zone.
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t)) * 1000;
}

// The status figures are in kB as /proc gives them; only a VmRSS of 0 counts as failure, so a
// missing RssShmem or smaps_rollup just reads as 0.
MemoryFigures ReadMemory(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid);
    std::string status = ReadFile(dir + "/status");
    MemoryFigures m;
    m.vmRss = Field(status, "VmRSS");
    m.rssAnon = Field(status, "RssAnon");
    m.rssFile = Field(status, "RssFile");
    m.rssShmem = Field(status, "RssShmem");
    m.vmHwm = Field(status, "VmHWM");
    m.pss = Field(ReadFile(dir + "/smaps_rollup"), "Pss");
    if (m.vmRss == 0) Fail("cannot read " + dir + "/status");
    return m;
}

}  // namespace hw::bench
