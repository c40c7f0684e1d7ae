// The schedule file's text format, apart from any file: assembling lines from
// 16-bit units, applying lines to a task table, and formatting a table as lines.
//
// A file is UTF-16LE without a byte-order mark, every line ended by CR LF.
// Version 510 (the only one written) is the header "@v510", a record per
// non-empty slot 0..22, then the trailer "->|". A record is the marker "|->"
// and 12 to 14 lines: slot, kind, endKind, startTime, endHour, endMinute,
// weekdays, flags, year, month, day, extra, then text1 (kinds 2, 9, 10, 11, 14)
// and text2 (kinds 2, 9, 10, 14). Version 500 has no header; its records are
// slot, kind, endKind, start hour, start minute, endHour, endMinute, weekdays,
// date rule number, year, month, day, text1, text2.
#pragma once

#include "task_table.h"
#include "windows.h"

inline constexpr int kScheduleVersion500 = 500;
inline constexpr int kScheduleVersion510 = 510;
// A line holds at most this many characters; the reader's buffer has one more
// for the terminator.
inline constexpr int kMaxScheduleLine = 259;

inline constexpr const WCHAR* kScheduleHeader = u"@v510";
inline constexpr const WCHAR* kRecordMarker = u"|->";
inline constexpr const WCHAR* kScheduleTrailer = u"->|";

// ---- lines from units ---------------------------------------------------------------

// Builds one line from the units of a file. A carriage return is skipped and a
// line feed ends the line. Units past kMaxScheduleLine are dropped up to the line
// feed, so the rest of an over-long line is never taken for the next line.
struct ScheduleLineBuilder {
    WCHAR* line;  // kMaxScheduleLine + 1 characters, always terminated
    int length;
};
void BeginScheduleLine(ScheduleLineBuilder& builder, WCHAR* line);
// Adds one unit; TRUE when it was the line feed that ends the line.
BOOL AddScheduleUnit(ScheduleLineBuilder& builder, WCHAR unit);

// ---- records from lines --------------------------------------------------------------

struct ScheduleReadState {
    int version;  // 0 until the first line that is not a marker
    BOOL inRecord;
    int field;  // fields of the current record read so far
    int slot;   // the record's slot, or -1 while it has none or it is out of range
};
void BeginScheduleRead(ScheduleReadState& state);
// Applies one line to the table. Returns FALSE when the line is the trailer and
// reading ends. A record whose slot lies outside 0..22 is skipped whole; a text
// field becomes a new text of at most kMaxTaskText characters (an empty line an
// empty text); numbers are read as _wtoi reads them and cut to the field's width.
BOOL ApplyScheduleLine(ScheduleReadState& state, TaskTable& table, const WCHAR* line);

// Reads a whole file's units already in memory into the table (which is not
// reset first). It reads what the file reader reads: a last line without its
// line feed is not applied.
void ParseScheduleUnits(const WCHAR* units, size_t count, TaskTable& table);

// ---- lines from records --------------------------------------------------------------

// Receives each line of a file (without CR LF) in turn.
using ScheduleLineSink = void (*)(void* context, const WCHAR* line, int length);
// Formats the version 510 file of the table's slots 0..22 line by line, each line
// into `scratch` (kMaxScheduleLine + 1 characters) before it goes to `sink`.
void FormatScheduleLines(const TaskTable& table, WCHAR* scratch, ScheduleLineSink sink,
                         void* context);
