/*
 * Sets a clock alarm for a schedule slot eleven seconds ahead through a user notification, with
 * the slot's sound copied into \Windows under the alarm's number. SetClockAlarm builds the
 * notification; when it gets a handle, WriteClockAlarmEntry records the handle, time, sound name
 * and flags under the clock's registry key for that number.
 */
#include "clock_alarm.h"

#include "string_ids.h"

namespace {

constexpr ULONGLONG kElevenSeconds = 110000000;  // in 100 ns units

SYSTEMTIME ElevenSecondsFromNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    // Added on the 64-bit FILETIME value so the seconds carry into minutes, hours and days.
    ULONGLONG t = (ULONGLONG(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) + kElevenSeconds;
    ft.dwLowDateTime = DWORD(t);
    ft.dwHighDateTime = DWORD(t >> 32);
    SYSTEMTIME moment;
    FileTimeToSystemTime(&ft, &moment);
    return moment;
}

// The alarm's sound into place as "\Windows\Alarm<n>.wav"; nothing without one.
void CopyAlarmSound(int slot, const WCHAR* soundPath) {
    if (!soundPath || !soundPath[0]) return;
    WCHAR copy[MAX_PATH];
    wsprintfW(copy, u"\\Windows\\Alarm%d.wav", AlarmNumber(slot));
    CopyFileW(soundPath, copy, FALSE);
}

}  // namespace

void SetClockAlarm(int slot, const TaskRecord& task, const WCHAR* soundPath, HINSTANCE language) {
    // A text left empty in the schedule file is no text: the default shows.
    bool ownText = HasTaskText(task.text2);
    WCHAR defaultText[15] = {};
    // LoadStringW cuts the text to 14 characters plus the terminator.
    if (!ownText) LoadStringW(language, IDS_ALARM_TEXT, defaultText, 15);
    WCHAR sound[16];
    wsprintfW(sound, u"Alarm%d", AlarmNumber(slot));
    SYSTEMTIME moment = ElevenSecondsFromNow();
    // Minutes of the day of the alarm moment: 23:59:55 becomes 00:00:06, which gives 0.
    int minutes = moment.wHour * 60 + moment.wMinute;

    CE_USER_NOTIFICATION alarm{};
    // The record's endMinute supplies further action flags; the dialog is always added.
    alarm.ActionFlags = DWORD(task.endMinute) | PUN_DIALOG;
    WCHAR title[] = u"Aram Box";
    alarm.pwszDialogTitle = title;
    alarm.pwszDialogText = ownText ? task.text2 : defaultText;
    alarm.pwszSound = sound;
    alarm.nMaxSound = 12;
    // The sound is in place before the alarm is set, so that it is there when
    // the alarm rings however long the copy takes.
    CopyAlarmSound(slot, soundPath);
    HANDLE handle = CeSetUserNotification(nullptr, u"windows\\clock.exe", &moment, &alarm);
    // No sound path here, since the sound was copied above; with no handle nothing is written.
    if (handle) WriteClockAlarmEntry(handle, minutes, slot, nullptr);
}

void WriteClockAlarmEntry(HANDLE handle, int minutes, int slot, const WCHAR* soundPath) {
    WCHAR keyPath[48];
    wsprintfW(keyPath, u"SOFTWARE\\Microsoft\\Clock\\%d", AlarmNumber(slot));
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, 0, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        CopyAlarmSound(slot, soundPath);
        WCHAR sound[16];
        wsprintfW(sound, u"Alarm%d", AlarmNumber(slot));
        RegSetValueExW(key, u"AlarmSnd", 0, REG_SZ, reinterpret_cast<const BYTE*>(sound),
                       DWORD((wcslen(sound) + 1) * sizeof(WCHAR)));
        BYTE handleBytes[28] = {};
        // Only the low 32 bits of the handle are kept, stored low byte first in the otherwise zero
        // 28 bytes.
        DWORD value = DWORD(reinterpret_cast<ULONG_PTR>(handle));
        for (int i = 0; i < 4; ++i) handleBytes[i] = BYTE(value >> (8 * i));
        RegSetValueExW(key, u"AlarmHandle", 0, REG_BINARY, handleBytes, sizeof handleBytes);
        // Low byte first; a minute of the day, up to 1439, needs both bytes.
        BYTE time[2] = {BYTE(minutes), BYTE(minutes >> 8)};
        RegSetValueExW(key, u"AlarmTime", 0, REG_BINARY, time, sizeof time);
        BYTE flags[2] = {1, 0};
        RegSetValueExW(key, u"AlarmFlags", 0, REG_BINARY, flags, sizeof flags);
        RegCloseKey(key);
    }
    RegFlushKey(HKEY_LOCAL_MACHINE);
}
