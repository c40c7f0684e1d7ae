#include "schedule_file.h"

#include <cstdlib>
#include <cstring>

#include "library_state.h"
#include "schedule_format.h"
#include "string_ids.h"

namespace {

HANDLE CreateScheduleHandle(LPCWSTR path, DWORD access, DWORD creation) {
    // A file that is replaced is removed first rather than cut to nothing: the
    // file systems our devices live on write a truncated and rewritten file
    // through to the disk when it is closed, which makes every save of the
    // schedule take milliseconds. The file that results is the same.
    if (creation == CREATE_ALWAYS) DeleteFileW(path);
    return CreateFileW(path, access, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The overwrite question: the file exists and the caller asked for a new one.
// TRUE when the user answers Yes.
BOOL AskToReplaceScheduleFile() {
    LoadStringW(languageModule, IDS_REPLACE_SCHEDULE, textBuffer, kTextBufferChars);
    return MessageBoxW(nullptr, textBuffer, u"Hushwarden", MB_YESNO) == IDYES;
}

void FlushWrites(ScheduleFile* file) {
    if (file->end == 0) return;
    DWORD written = 0;
    WriteFile(file->handle, file->buffer, file->end, &written, nullptr);
    file->end = 0;
}

// The next 16-bit unit of the file; FALSE at its end or when a read fails. A
// single byte left at the end is no unit.
BOOL NextUnit(ScheduleFile* file, WCHAR& unit) {
    if (file->end - file->next < 2) {
        DWORD kept = file->end - file->next;
        if (kept) memmove(file->buffer, file->buffer + file->next, kept);
        DWORD got = 0;
        BOOL ok = ReadFile(file->handle, file->buffer + kept, DWORD(sizeof file->buffer) - kept,
                           &got, nullptr);
        file->next = 0;
        file->end = kept + (ok ? got : 0);
        if (file->end < 2) return FALSE;
    }
    unit = WCHAR(file->buffer[file->next] | (file->buffer[file->next + 1] << 8));
    file->next += 2;
    return TRUE;
}

void AppendLine(void* context, const WCHAR* line, int length) {
    auto* file = static_cast<ScheduleFile*>(context);
    auto put = [file](WCHAR unit) {
        if (file->end + 2 > sizeof file->buffer) FlushWrites(file);
        file->buffer[file->end++] = BYTE(unit & 0xFF);
        file->buffer[file->end++] = BYTE(unit >> 8);
    };
    for (int i = 0; i < length; ++i) put(line[i]);
    put(u'\r');
    put(u'\n');
}

}  // namespace

ScheduleFile* OpenScheduleFile(LPCWSTR path, DWORD access, DWORD creation) {
    HANDLE handle = CreateScheduleHandle(path, access, creation);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
        if (!AskToReplaceScheduleFile()) return nullptr;
        access = GENERIC_WRITE;
        handle = CreateScheduleHandle(path, access, CREATE_ALWAYS);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
    }
    auto* file = static_cast<ScheduleFile*>(malloc(sizeof(ScheduleFile)));
    if (!file) {
        CloseHandle(handle);
        return nullptr;
    }
    file->handle = handle;
    file->access = access;
    file->next = 0;
    file->end = 0;
    return file;
}

void CloseScheduleFile(ScheduleFile* file) {
    if (!file) return;
    if (file->access & GENERIC_WRITE) FlushWrites(file);
    CloseHandle(file->handle);
    free(file);
}

BOOL ReadScheduleLine(ScheduleFile* file) {
    ScheduleLineBuilder builder;
    BeginScheduleLine(builder, textBuffer);
    WCHAR unit;
    while (NextUnit(file, unit))
        if (AddScheduleUnit(builder, unit)) return TRUE;
    return FALSE;
}

void ReadScheduleRecords(ScheduleFile* file, TaskTable& table) {
    ScheduleReadState state;
    BeginScheduleRead(state);
    while (ReadScheduleLine(file))
        if (!ApplyScheduleLine(state, table, textBuffer)) return;
}

void WriteScheduleRecords(ScheduleFile* file) {
    FormatScheduleLines(liveTable, textBuffer, AppendLine, file);
}

WCHAR* ScheduleFilePath(HWND parent, const WCHAR* name) {
    WCHAR documents[MAX_PATH];
    if (!name || !SHGetSpecialFolderPath(parent, documents, CSIDL_PERSONAL, FALSE)) return nullptr;
    auto* path = static_cast<WCHAR*>(malloc(MAX_PATH * sizeof(WCHAR)));
    if (!path) return nullptr;
    if (_snwprintf(path, MAX_PATH, u"%s\\Hushwarden\\%s", documents, name) < 0) {
        free(path);
        return nullptr;
    }
    return path;
}

void LoadScheduleFile(HWND parent, TaskTable& table, const WCHAR* name) {
    ResetTaskTable(table);
    WCHAR* path = ScheduleFilePath(parent, name);
    if (!path) return;
    if (ScheduleFile* file = OpenScheduleFile(path, GENERIC_READ, OPEN_EXISTING)) {
        ReadScheduleRecords(file, table);
        CloseScheduleFile(file);
    }
    free(path);
}

void SaveScheduleFile(HWND parent) {
    WCHAR* path = ScheduleFilePath(parent, activeScheduleName);
    if (!path) return;
    if (ScheduleFile* file = OpenScheduleFile(path, GENERIC_WRITE, CREATE_ALWAYS)) {
        WriteScheduleRecords(file);
        CloseScheduleFile(file);
    }
    free(path);
}
