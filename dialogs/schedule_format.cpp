/*
 * Turns schedule text into task records and back, without any file. Reading runs one unit at a
 * time: AddScheduleUnit builds a line in the caller's buffer until a line feed. ApplyScheduleLine
 * then feeds that line to a ScheduleReadState, which tracks the version, whether a record is open,
 * how many fields it has had and which slot they go to. ParseScheduleUnits joins the two over an
 * array in memory and stops at the trailer; BeginScheduleRead must run before the first line, and
 * BeginScheduleLine after each finished line. Writing prints each line into one scratch buffer and
 * hands it to a sink before the next line overwrites it.
 */
#include "schedule_format.h"

#include <cstdlib>
#include <cstring>

void BeginScheduleLine(ScheduleLineBuilder& builder, WCHAR* line) {
    builder.line = line;
    builder.length = 0;
    // The line is terminated at once, so two line feeds in a row give an empty line "" rather than
    // stale text.
    line[0] = 0;
}

BOOL AddScheduleUnit(ScheduleLineBuilder& builder, WCHAR unit) {
    // The line feed itself is not stored; the line is already terminated from the last unit added.
    if (unit == u'\n') return TRUE;
    // A carriage return is dropped wherever it appears, not only before a line feed: "pre\r.wav"
    // reads as "pre.wav".
    if (unit == u'\r') return FALSE;
    // Once 259 characters are stored, further units are dropped, but a line feed still ends the
    // line; the terminator lands at index 259, the buffer's last element.
    if (builder.length < kMaxScheduleLine) {
        builder.line[builder.length++] = unit;
        builder.line[builder.length] = 0;
    }
    return FALSE;
}

void BeginScheduleRead(ScheduleReadState& state) {
    state.version = 0;
    state.inRecord = FALSE;
    state.field = 0;
    // Slot -1 means the record has nowhere to store fields until its slot line arrives.
    state.slot = -1;
}

namespace {

// A text line becomes a text of the record, cut to the longest a record holds.
WCHAR* TextFromLine(const WCHAR* line) {
    // wcsnlen stops at kMaxTaskText, so a 300-character line gives a text of kMaxTaskText
    // characters; a nullptr from malloc is passed on to ReplaceTaskText.
    size_t length = wcsnlen(line, kMaxTaskText);
    auto* text = static_cast<WCHAR*>(malloc((length + 1) * sizeof(WCHAR)));
    if (!text) return nullptr;
    memcpy(text, line, length * sizeof(WCHAR));
    text[length] = 0;
    return text;
}

void StoreVersion510Field(TaskRecord& r, int field, const WCHAR* line) {
    // _wtoi skips leading blanks, takes a sign and stops at the first non-digit: " 9" gives 9,
    // "12abc" gives 12, and "x" and "0x80" give 0.
    int number = _wtoi(line);
    switch (field) {
        case 2:
            r.kind = LONG(number);
            break;
        case 3:
            r.endKind = LONG(number);
            break;
        case 4:
            // WORD keeps the low 16 bits: 70000 becomes 4464, and the BYTE casts below turn 257
            // into 1 and -1 into 255.
            r.startTime = WORD(number);
            break;
        case 5:
            r.endHour = WORD(number);
            break;
        case 6:
            r.endMinute = WORD(number);
            break;
        case 7:
            // Field 7 is the weekday mask and field 8 the flags, the same order the writer uses.
            r.weekdays = BYTE(number);
            break;
        case 8:
            r.flags = BYTE(number);
            break;
        case 9:
            r.year = WORD(number);
            break;
        case 10:
            r.month = BYTE(number);
            break;
        case 11:
            r.day = BYTE(number);
            break;
        case 12:
            r.extra = DWORD(number);
            break;
        case 13:
            // A text line replaces any earlier text of the slot; an empty line gives an empty
            // text, not a null one.
            ReplaceTaskText(&r.text1, TextFromLine(line));
            break;
        case 14:
            ReplaceTaskText(&r.text2, TextFromLine(line));
            break;
    }
}

void StoreVersion500Field(TaskRecord& r, int field, const WCHAR* line) {
    int number = _wtoi(line);
    switch (field) {
        case 2:
            r.kind = LONG(number);
            break;
        case 3:
            r.endKind = LONG(number);
            break;
        case 4:
            // Version 500 keeps hour and minute on separate lines: field 4 sets hour times 256 and
            // field 5 adds the minute, so 7 then 30 gives 1822. Field 5 depends on field 4 having
            // run first.
            r.startTime = WORD(DWORD(number) * 256);
            break;
        case 5:
            r.startTime = WORD(r.startTime + DWORD(number));
            break;
        case 6:
            r.endHour = WORD(number);
            break;
        case 7:
            r.endMinute = WORD(number);
            break;
        case 8:
            r.weekdays = BYTE(number);
            break;
        // The date rule as a bit number; 8 and above (and below 0) leave no bit.
        case 9:
            // Rule 1 gives flags 2, rule 4 gives 16; version 500 has no extra field, so extra
            // keeps its earlier value.
            r.flags = number >= 0 && number < 8 ? BYTE(1u << number) : 0;
            break;
        case 10:
            r.year = WORD(number);
            break;
        case 11:
            r.month = BYTE(number);
            break;
        case 12:
            r.day = BYTE(number);
            break;
        case 13:
            ReplaceTaskText(&r.text1, TextFromLine(line));
            break;
        case 14:
            ReplaceTaskText(&r.text2, TextFromLine(line));
            break;
    }
}

}  // namespace

BOOL ApplyScheduleLine(ScheduleReadState& state, TaskTable& table, const WCHAR* line) {
    // The marker is checked before anything else, even in the middle of a record: a text line
    // "|->" starts a new record, and the open record keeps the fields it already has.
    if (wcscmp(line, kRecordMarker) == 0) {
        state.inRecord = TRUE;
        state.field = 0;
        state.slot = -1;
        return TRUE;
    }
    // The trailer ends reading even where a text field was expected.
    if (wcscmp(line, kScheduleTrailer) == 0) return FALSE;

    // The version is fixed by the first line that is neither marker nor trailer. "@v510" picks
    // 510; anything else picks 500, including the slot line of a headerless file that opens with
    // "|->".
    if (state.version == 0)
        state.version =
            wcscmp(line, kScheduleHeader) == 0 ? kScheduleVersion510 : kScheduleVersion500;
    // Lines outside a record, the header among them, change nothing.
    if (!state.inRecord) return TRUE;

    // Field numbers above 14 are counted but stored nowhere.
    if (state.field < 14)
        ++state.field;
    else
        return TRUE;
    if (state.field == 1) {
        int slot = _wtoi(line);
        // An out-of-range slot, 23 or 99999 or -1, sets -1, so fields 2 to 14 of that record are
        // dropped; slot 23 can never be read into.
        state.slot = slot >= 0 && slot < kUserTaskSlots ? slot : -1;
        return TRUE;
    }
    if (state.slot < 0) return TRUE;
    // The record is not cleared first: fields the record lacks keep their values, and a later
    // record of the same slot overwrites the earlier one.
    TaskRecord& record = table.slots[state.slot];
    if (state.version == kScheduleVersion510)
        StoreVersion510Field(record, state.field, line);
    else
        StoreVersion500Field(record, state.field, line);
    return TRUE;
}

void ParseScheduleUnits(const WCHAR* units, size_t count, TaskTable& table) {
    WCHAR line[kMaxScheduleLine + 1];
    ScheduleLineBuilder builder;
    ScheduleReadState state;
    BeginScheduleRead(state);
    BeginScheduleLine(builder, line);
    // A last line without a line feed stays in the builder and is never applied, as in the file
    // reader.
    for (size_t i = 0; i < count; ++i) {
        if (!AddScheduleUnit(builder, units[i])) continue;
        if (!ApplyScheduleLine(state, table, line)) return;
        BeginScheduleLine(builder, line);
    }
}

namespace {

void Emit(WCHAR* scratch, ScheduleLineSink sink, void* context, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int length = _vsnwprintf(scratch, kMaxScheduleLine + 1, format, args);
    va_end(args);
    if (length < 0) length = int(wcslen(scratch));
    sink(context, scratch, length);
}

// A text line: the text (at most the longest a record holds) or an empty line.
void EmitText(WCHAR* scratch, ScheduleLineSink sink, void* context, const WCHAR* text) {
    // A null text becomes an empty line, so the number of lines per record depends only on the
    // kind and the reader's field count stays aligned.
    size_t length = text ? wcsnlen(text, kMaxTaskText) : 0;
    if (length) memcpy(scratch, text, length * sizeof(WCHAR));
    scratch[length] = 0;
    sink(context, scratch, int(length));
}

}  // namespace

void FormatScheduleLines(const TaskTable& table, WCHAR* scratch, ScheduleLineSink sink,
                         void* context) {
    // The header contains no '%' and is printed as it stands.
    Emit(scratch, sink, context, kScheduleHeader);
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        const TaskRecord& r = table.slots[slot];
        // Empty slots write nothing; the loop stops before slot 23, so that slot is never written.
        if (r.kind == TaskKindEmpty) continue;
        Emit(scratch, sink, context, kRecordMarker);
        Emit(scratch, sink, context, u"%d", slot);
        Emit(scratch, sink, context, u"%d", int(r.kind));
        Emit(scratch, sink, context, u"%d", int(r.endKind));
        Emit(scratch, sink, context, u"%u", unsigned(r.startTime));
        Emit(scratch, sink, context, u"%u", unsigned(r.endHour));
        Emit(scratch, sink, context, u"%u", unsigned(r.endMinute));
        // The weekday mask comes before the flags, unlike in the record.
        Emit(scratch, sink, context, u"%u", unsigned(r.weekdays));
        Emit(scratch, sink, context, u"%u", unsigned(r.flags));
        Emit(scratch, sink, context, u"%u", unsigned(r.year));
        Emit(scratch, sink, context, u"%u", unsigned(r.month));
        Emit(scratch, sink, context, u"%u", unsigned(r.day));
        // %lu prints extra unsigned, so 0xFFFFFFFF appears as 4294967295.
        Emit(scratch, sink, context, u"%lu", r.extra);
        // Texts are written only for kinds that use them, text1 before text2: kind 11 gets only a
        // text1 line, and kind 12 gets none even when it has texts.
        if (KindUsesText1(r.kind)) EmitText(scratch, sink, context, r.text1);
        if (KindUsesText2(r.kind)) EmitText(scratch, sink, context, r.text2);
    }
    Emit(scratch, sink, context, kScheduleTrailer);
}
