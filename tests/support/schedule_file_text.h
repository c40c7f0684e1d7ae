// Schedule files as the tests and benchmarks write them: one record per task,
// in the current file format (UTF-16LE, CRLF line ends, header "@v510").
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hw::test {

// One schedule record as the schedule file holds it.
struct ScheduleTask {
    int slot = 0;
    int kind = 3;
    int endKind = 0;
    int startHour = 0, startMinute = 0;
    int endHour = 0, endMinute = 0;
    int weekdays = 0;
    int flags = 1;  // every day
    int year = 0, month = 0, day = 0;
    unsigned extra = 0;
    std::string text1, text2;
};

inline ScheduleTask Task(int slot, int kind, int startHour, int startMinute, int endHour = 0,
                         int endMinute = 0) {
    ScheduleTask t;
    t.slot = slot;
    t.kind = kind;
    t.startHour = startHour;
    t.startMinute = startMinute;
    t.endHour = endHour;
    t.endMinute = endMinute;
    return t;
}

// Writes `tasks` as the schedule file `file` (its folder is made). The texts
// here are ASCII, so each character is one UTF-16 unit.
inline void WriteScheduleFile(const std::filesystem::path& file,
                              const std::vector<ScheduleTask>& tasks) {
    std::vector<std::string> lines{"@v510"};
    for (const ScheduleTask& t : tasks) {
        lines.push_back("|->");
        for (long n :
             {long(t.slot), long(t.kind), long(t.endKind), long(t.startHour * 256 + t.startMinute),
              long(t.endHour), long(t.endMinute), long(t.weekdays), long(t.flags), long(t.year),
              long(t.month), long(t.day), long(t.extra)})
            lines.push_back(std::to_string(n));
        bool hasText1 = t.kind == 2 || t.kind == 9 || t.kind == 10 || t.kind == 11 || t.kind == 14;
        bool hasText2 = t.kind == 2 || t.kind == 9 || t.kind == 10 || t.kind == 14;
        if (hasText1) lines.push_back(t.text1);
        if (hasText2) lines.push_back(t.text2);
    }
    lines.push_back("->|");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        for (char c : line + "\r\n") out.put(c).put('\0');
}

}  // namespace hw::test
