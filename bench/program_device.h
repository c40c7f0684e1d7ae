// Hushwarden installed from its package on a throwaway device, for the
// benchmarks of the whole program: the schedule file written by the benchmark,
// the device clock set and sped up through emuctl, the program started from
// this process, and the device's event log read back from its database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_device.h"
#include "event_log.h"
#include "schedule_file_text.h"
#include "task_table.h"
#include "windows.h"

namespace hw::host {
class Database;
}

namespace hw::bench {

using hw::test::ScheduleTask;

// The 23-task schedule of the program benchmarks: every kind that acts
// without ending the program or the device (1, 2, 3, 4, 5, 10, 11, 12, 13,
// 14), daily, weekly, monthly, yearly and one-date rules, a repetition, a
// disabled task and a window across midnight. Its days are the week from
// Monday 2026-12-14; no two events share a minute.
std::vector<ScheduleTask> WeekSchedule();

// The same tasks as the program's table holds them (texts copied with
// CopyTaskText), slots 0..22, the calendar slot left empty.
void FillTaskTable(const std::vector<ScheduleTask>& tasks, TaskTable& table);

// An iCalendar text of 60 appointments in December 2026, a weekly series among
// them and a quarter of the subjects tagged: a calendar for the arming's scan.
std::string BenchCalendar();

// The document that the kind-11 tasks open, under the device's Start Menu folder.
inline constexpr const char* kDocumentName = "notes.txt";
inline constexpr const char* kDocumentName2 = "agenda.txt";

class ProgramDevice {
public:
    // A device without a SIM PIN (the end of flight mode then needs nobody to
    // type one), its host started and the package installed.
    ProgramDevice();
    ~ProgramDevice();

    BenchDevice& Device() { return device_; }

    // Runs emuctl on this device; ends the benchmark when it fails.
    std::string Emuctl(const std::vector<std::string>& args);
    // Runs emuctl and returns its exit code (-1 when it could not run).
    int EmuctlStatus(const std::vector<std::string>& args, std::string* output = nullptr);
    // Writes the schedule file `name` and makes it the active one.
    void WriteSchedule(const std::vector<ScheduleTask>& tasks,
                       const std::string& name = "Bench.set");
    void SetTime(const std::string& when) { Emuctl({"time", "set", when}); }
    void SetRate(double rate);
    // Merges BenchCalendar() into the device's calendar.
    void ImportCalendar();

    // Starts Hushwarden.exe from this process; the caller closes the handles.
    PROCESS_INFORMATION StartProgram();
    // Waits (real seconds) until the main window is there and visible.
    bool WaitForMainWindow(double seconds);
    // Posts IDM_EXIT to the main window and waits for the process to end.
    void EndProgram(PROCESS_INFORMATION& info);

    // The event log entries after `afterId`, in order.
    std::vector<host::EventLog::Entry> LogSince(std::int64_t afterId);

private:
    BenchDevice device_;
    std::unique_ptr<host::Database> db_;
};

// The device's local time now, as milliseconds of the same scale as the log's
// device times.
std::int64_t DeviceNowMs();
// Device local time "YYYY-MM-DD HH:MM:SS" as the log's milliseconds.
std::int64_t DeviceMs(int year, int month, int day, int hour, int minute, int second);

// What /proc says of a process's memory, in kB.
struct MemoryFigures {
    std::uint64_t vmRss = 0, rssAnon = 0, rssFile = 0, rssShmem = 0, vmHwm = 0, pss = 0;
};
MemoryFigures ReadMemory(pid_t pid);

}  // namespace hw::bench
