#include "task_execution.h"

#include <cstring>

#include "arming.h"
#include "call_forwarding.h"
#include "clock_alarm.h"
#include "device_reset.h"
#include "ids.h"
#include "prefixed_files.h"
#include "radios.h"
#include "schedule_rules.h"
#include "screening_rules.h"
#include "shell_state.h"
#include "sim_pin.h"
#include "sound_profile.h"

int g_currentKind = TaskKindEmpty;
bool g_currentIsBegin = true;

namespace {

constexpr int kMaxForwardNumber = 30;

// The text between `tag` and the next "#" of a subject into `out` (`size`
// characters including the end); false when unclosed, empty or too long. A
// subject without the tag gives the empty text.
bool TagValue(const WCHAR* subject, const WCHAR* tag, WCHAR* out, size_t size) {
    out[0] = 0;
    const WCHAR* found = subject ? wcsstr(subject, tag) : nullptr;
    if (!found) return true;
    const WCHAR* value = found + wcslen(tag);
    if (!*value) return true;
    const WCHAR* close = wcschr(value, u'#');
    if (!close || close == value) return false;
    size_t length = size_t(close - value);
    if (length >= size) return false;
    memcpy(out, value, length * sizeof(WCHAR));
    out[length] = 0;
    return true;
}

// The file a kind-11 event opens; false when the event has nothing to open.
bool FileOfEvent(int slot, WCHAR* name) {
    const TaskRecord& task = g_tasks.slots[slot];
    if (slot < kUserTaskSlots) {
        if (!task.text1 || wcslen(task.text1) >= MAX_PATH) return false;
        wcscpy(name, task.text1);
        return name[0] != 0;
    }
    return CalendarFileName(task.text1, name) && name[0] != 0;
}

bool FileExists(const WCHAR* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The schedule file a kind-11 task names, as its path under My Documents.
bool SchedulePath(const WCHAR* name, WCHAR* path) {
    WCHAR documents[MAX_PATH];
    if (!SHGetSpecialFolderPath(nullptr, documents, CSIDL_PERSONAL, FALSE)) return false;
    if (wcslen(documents) + wcslen(name) + 14 > MAX_PATH) return false;
    wsprintfW(path, u"%s\\Hushwarden\\%s", documents, name);
    return true;
}

bool RadioOn(LONG kind) {
    return GetRadioState(RadioOfKind(kind)) != 0;
}

// Whether the event still has something to do; may act itself (alarms).
bool PreCheck(int slot, bool isBegin, int kind) {
    switch (kind) {
        case TaskKindFlightMode:
            return isBegin ? RadioOn(kind) : !RadioOn(kind);
        case TaskKindForwarding:
            return GetRadioState(kRadioPhone) != 0;  // forwarding needs the phone radio
        case TaskKindSilent:
        case TaskKindVibrate: {
            int mode = GetRingMode();
            return isBegin ? mode != kind : mode != kRingNormal;
        }
        case TaskKindAlarm: {
            const TaskRecord& task = g_tasks.slots[slot];
            WCHAR sound[MAX_PATH] = {};
            if (!task.text1 || !ResolvePrefixedFile(task.text1, sound)) sound[0] = 0;
            SetClockAlarm(slot, task, sound, g_language);
            return false;  // an alarm has no countdown
        }
        case TaskKindOpenFile: {
            WCHAR name[MAX_PATH], path[MAX_PATH];
            if (!FileOfEvent(slot, name) || !wcsstr(name, u".set")) return true;
            if (!SchedulePath(name, path)) return false;
            if (FileExists(path)) return true;
            MessageBoxW(g_mainWindow, path, u"Set file", MB_OK);
            return false;
        }
        case TaskKindBluetooth:
        case TaskKindWifi:
            return isBegin ? !RadioOn(kind) : RadioOn(kind);
        default:
            return true;
    }
}

void OpenFileOfEvent(int slot) {
    WCHAR name[MAX_PATH];
    if (!FileOfEvent(slot, name)) return;
    if (wcsstr(name, u".set")) {
        // Switching the schedule: the program ends and the launcher brings it
        // back, which loads the schedule named by "Schedule".
        WriteStringSetting(name, kSettingsKey, u"Schedule");
        RunLauncherAt(true);
        PostMessageW(g_mainWindow, WM_COMMAND, IDM_EXIT, 0);
        return;
    }
    WCHAR path[MAX_PATH];
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTMENU, FALSE)) return;
    if (FindFileRecursive(path, name)) OpenDocument(path);
}

void Act(int slot, bool isBegin, int kind) {
    const TaskRecord& task = g_tasks.slots[slot];
    switch (kind) {
        case TaskKindPowerOff:
            SetSystemPowerState(nullptr, POWER_STATE_OFF, POWER_FORCE);
            break;
        case TaskKindFlightMode:
            if (isBegin) {
                SetRadioState(kRadioPhone, false);
            } else if (SetRadioState(kRadioPhone, true) == 0) {
                // Waits (bounded) for the radio, then types the PIN if asked for.
                EnterSimPin(true, g_settings, g_mainWindow);
            }
            break;
        case TaskKindForwarding:
            if (!isBegin) {
                ForwardCalls(u"");
            } else if (slot < kUserTaskSlots) {
                ForwardCalls(task.text2 ? task.text2 : u"");
            } else {
                WCHAR number[kMaxForwardNumber];
                if (CalendarForwardNumber(task.text1, number)) ForwardCalls(number);
            }
            break;
        case TaskKindSilent:
        case TaskKindVibrate:
            ApplyRingProfile(kind, isBegin, g_mainWindow);
            break;
        case TaskKindReset:
            ResetDevice(g_settings, g_mainWindow, RunLauncherLater);
            break;
        case TaskKindOpenFile:
            OpenFileOfEvent(slot);
            break;
        case TaskKindBluetooth:
            SetRadioState(kRadioBluetooth, isBegin);
            break;
        case TaskKindWifi:
            SetRadioState(kRadioWifi, isBegin);
            break;
        case TaskKindScreening:
            if (isBegin)
                AddScreeningRule(g_screeningRules, slot, task);
            else
                RemoveScreeningRule(g_screeningRules, slot);
            break;
        default:
            break;  // the normal, loud and automatic profiles, 9 and 15: only the countdown
    }
}

}  // namespace

bool CalendarForwardNumber(const WCHAR* subject, WCHAR* number) {
    return TagValue(subject, u"#cf#", number, kMaxForwardNumber);
}

bool CalendarFileName(const WCHAR* subject, WCHAR* name) {
    // The tag needs at least one character after it besides its own three.
    const WCHAR* found = subject ? wcsstr(subject, u"#o#") : nullptr;
    if (found && wcslen(found) < 4) {
        name[0] = 0;
        return true;
    }
    return TagValue(subject, u"#o#", name, MAX_PATH);
}

bool IsCallActive() {
    DWORD status = 0xFFFFFFFF;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", &status);
    return (status & 0x20000000) != 0;
}

bool PromptSetting() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key) != ERROR_SUCCESS) return false;
    DWORD prompt = ReadDwordSetting(key, u"Prompt", kDefaultPrompt);
    RegCloseKey(key);
    return prompt != 0;
}

void ExecuteTaskEvent(DWORD code) {
    int slot = int(code >> 5) & 0x7FF;
    bool isBegin = !(code & 16);
    int kind = int(code & 15);
    if (slot >= kTaskTableSlots) return;
    // The code carries the kind the slot had when it was armed; a slot that has
    // another kind now (or one outside the defined set) runs nothing.
    const TaskRecord& task = g_tasks.slots[slot];
    if (task.kind != kind) return;
    g_currentKind = kind;
    g_currentIsBegin = isBegin;

    SYSTEMTIME today{};
    GetLocalTime(&today);
    if (slot < kUserTaskSlots && (task.flags & kRuleWeekly) && !IsWeekdaySelected(task, today))
        return;
    if (!PreCheck(slot, isBegin, kind)) return;

    bool prompt = PromptSetting();
    HWND before = GetForegroundWindow();
    if (prompt) SetForegroundWindow(g_mainWindow);
    bool goOn = RunCountdown();
    Sleep(200);
    if (prompt && before && before != g_mainWindow && IsWindow(before)) SetForegroundWindow(before);
    if (!goOn) return;
    Act(slot, isBegin, kind);
}
