// Helpers of the schedule file tests: tables built and compared field by field,
// and file texts written as lines.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "schedule_format.h"
#include "task_table.h"

namespace schedule_test {

// An empty table that releases its texts when it goes.
struct OwnedTable {
    TaskTable table;
    OwnedTable() {
        memset(&table, 0, sizeof table);
        ResetTaskTable(table);
    }
    ~OwnedTable() {
        for (TaskRecord& r : table.slots) ReleaseTaskTexts(r);
    }
    OwnedTable(const OwnedTable&) = delete;
    OwnedTable& operator=(const OwnedTable&) = delete;
    TaskRecord& operator[](int slot) { return table.slots[slot]; }
};

// Lines joined with CR LF, each one ended by it.
inline std::u16string Lines(std::initializer_list<std::u16string> lines) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + u"\r\n";
    return text;
}

inline void Parse(const std::u16string& text, TaskTable& table) {
    ParseScheduleUnits(text.data(), text.size(), table);
}

inline std::u16string Format(const TaskTable& table) {
    std::u16string text;
    WCHAR scratch[kMaxScheduleLine + 1];
    FormatScheduleLines(
        table, scratch,
        [](void* context, const WCHAR* line, int length) {
            auto* out = static_cast<std::u16string*>(context);
            out->append(line, size_t(length));
            out->append(u"\r\n");
        },
        &text);
    return text;
}

inline std::string Narrow(const WCHAR* text) {
    if (!text) return "(none)";
    std::string out;
    for (; *text; ++text) out += *text < 128 ? char(*text) : '?';
    return out;
}

// Describes every field, so that a mismatch shows which one differs.
inline std::string Describe(const TaskRecord& r) {
    return "kind " + std::to_string(r.kind) + " endKind " + std::to_string(r.endKind) + " start " +
           std::to_string(r.startTime) + " end " + std::to_string(r.endHour) + ":" +
           std::to_string(r.endMinute) + " flags " + std::to_string(r.flags) + " weekdays " +
           std::to_string(r.weekdays) + " date " + std::to_string(r.year) + "-" +
           std::to_string(r.month) + "-" + std::to_string(r.day) + " extra " +
           std::to_string(r.extra) + " text1 " + Narrow(r.text1) + " text2 " + Narrow(r.text2);
}

}  // namespace schedule_test
