// Schedule files on the device: opened, read or written completely, and closed
// within one call. They live in "Hushwarden" inside the user's documents folder.
#pragma once

#include "task_table.h"
#include "windows.h"

// An open schedule file. Reads and writes go through a buffer of our own: the
// format is read one 16-bit unit at a time, and one system call per unit or per
// line would make loading and saving a full schedule needlessly slow.
struct ScheduleFile {
    HANDLE handle;
    DWORD access;  // GENERIC_READ or GENERIC_WRITE
    DWORD next;    // reading: the first byte not yet taken
    DWORD end;     // reading: bytes in the buffer; writing: bytes waiting
    BYTE buffer[4096];
};

// Opens or creates the file (no sharing, normal attributes) with `creation`
// OPEN_EXISTING, CREATE_ALWAYS or CREATE_NEW. When CREATE_NEW finds the file
// there, the user is asked (string IDS_REPLACE_SCHEDULE, Yes and No) whether to
// replace it; Yes creates it anew for writing. nullptr when there is no file.
ScheduleFile* OpenScheduleFile(LPCWSTR path, DWORD access, DWORD creation);
// Writes what is waiting and closes a real file; nothing for nullptr.
void CloseScheduleFile(ScheduleFile* file);
// Reads the next line into textBuffer (CR skipped, at most 259 characters kept).
// TRUE when the line ended with its line feed, FALSE at the end of the file or
// when a read failed.
BOOL ReadScheduleLine(ScheduleFile* file);
// Fills the table's slots from the file's records.
void ReadScheduleRecords(ScheduleFile* file, TaskTable& table);
// Writes the live table as a version 510 file. A failed write does not stop the
// others; nothing reports it.
void WriteScheduleRecords(ScheduleFile* file);
// Empties all 24 slots of the table, then reads the file `name` of the schedule
// folder into it. With no name, or a file that cannot be read, the table stays
// empty.
void LoadScheduleFile(HWND parent, TaskTable& table, const WCHAR* name);
// Writes the live table to the file named by the task editor's active schedule
// name, replacing it without asking. Without a name nothing is written.
void SaveScheduleFile(HWND parent);

// "%s\Hushwarden\%s" of the documents folder and `name`, as a malloc'd text of
// at most 259 characters; nullptr when memory runs out or the path is too long.
WCHAR* ScheduleFilePath(HWND parent, const WCHAR* name);
