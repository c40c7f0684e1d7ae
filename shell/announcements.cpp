#include "announcements.h"

#include <cstdint>

#include "arming.h"
#include "calendar_tags.h"
#include "library_binding.h"
#include "prefixed_files.h"
#include "radios.h"
#include "schedule_rules.h"
#include "shell_state.h"
#include "sound_profile.h"

namespace {

constexpr DWORD kLevelStep = 0x33333333;
// How long the program's end waits for a stopped announcement: its thread ends
// once the sound it is playing has run out.
constexpr DWORD kExitWaitMs = 10000;

HANDLE g_thread = nullptr;     // the thread of the latest announcement
bool g_reportPending = false;  // an hourly announcement runs until IDM_REPORT_DONE
DWORD g_savedVolume = 0;       // the user's volume before it; 0 when it kept the volume

bool ThreadRunning() {
    return g_thread && WaitForSingleObject(g_thread, 0) == WAIT_TIMEOUT;
}

bool UnderWay() {
    return g_reportPending || ThreadRunning();
}

bool Start(DWORD options) {
    if (!g_timeReport) return false;
    HANDLE thread = CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(g_timeReport),
                                 reinterpret_cast<LPVOID>(std::uintptr_t(options)), 0, nullptr);
    if (!thread) return false;
    if (g_thread) CloseHandle(g_thread);
    g_thread = thread;
    return true;
}

void RestoreVolume() {
    if (g_savedVolume != 0 && GetRingMode() == 3) waveOutSetVolume(nullptr, g_savedVolume);
    g_savedVolume = 0;
}

}  // namespace

void AnnounceNow() {
    if (UnderWay()) return;
    Start(g_settings.HotTimer12 ? 3 : 2);
}

void TimedAnnouncement(LPARAM lParam) {
    if (g_engine.settlePending || !g_timeReport) return;
    if (UnderWay()) {
        // One announcement at a time: this one is skipped. The 24th trigger's
        // other duty, arming the next 24, waits for the hourly announcement
        // under way or is done now.
        if (lParam == 1) {
            if (g_reportPending)
                g_engine.rearmHourly = true;
            else
                ArmHourlyTriggers();
        }
        return;
    }
    if (g_engine.wokenFlag) TakeUnattendedHold();
    g_engine.rearmHourly = lParam == 1;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    int slot = FindAnnouncementTask(g_tasks, now);
    if (slot >= 0 && GetRingMode() != 3) slot = -1;
    if (slot >= 0 && AnnouncementNeedsRadio(g_tasks.slots[slot]) && !GetRadioState(kRadioPhone))
        slot = -1;
    DWORD options = 4;
    g_savedVolume = 0;
    if (slot >= 0) {
        const TaskRecord& task = g_tasks.slots[slot];
        DWORD volume = 0;
        if (AnnouncementVolume(AnnouncementOptionNumber(task), volume)) {
            DWORD previous = 0;
            waveOutGetVolume(nullptr, &previous);
            waveOutSetVolume(nullptr, volume);
            g_savedVolume = previous;
        }
        options = TimedAnnouncementOptions(g_settings.HotTimer12, AnnouncementSpeaksTime(task));
        WCHAR prelude[MAX_PATH] = {};
        if (!task.text1 || !ResolvePrefixedFile(task.text1, prelude))
            wcscpy(prelude, u"\\Windows\\Default.wav");
        if (g_setPreludePath) g_setPreludePath(prelude);
    }
    g_reportPending = Start(options);
    // Without a thread no end is reported: its work is done now.
    if (!g_reportPending) ReportDone();
}

void ReportDone() {
    g_reportPending = false;
    if (g_engine.rearmHourly) {
        g_engine.rearmHourly = false;
        ArmHourlyTriggers();
    }
    RestoreVolume();
    RefreshCalendarTask(g_tasks, ArmEvent);
    if (g_engine.unattendedHolds > 0) ReleaseUnattendedHold();
}

bool EndAnnouncementAtExit() {
    bool ended = true;
    if (ThreadRunning()) {
        if (g_stopReport) g_stopReport();
        ended = WaitForSingleObject(g_thread, kExitWaitMs) == WAIT_OBJECT_0;
    }
    if (g_thread) CloseHandle(g_thread);
    g_thread = nullptr;
    if (g_reportPending) {
        g_reportPending = false;
        RestoreVolume();
    }
    return ended;
}

bool AnnouncementVolume(int number, DWORD& volume) {
    int digit = number % 100 / 10;
    if (digit == 0) return false;
    volume = digit <= 5 ? DWORD(digit) * kLevelStep : 3 * kLevelStep;
    return true;
}

DWORD TimedAnnouncementOptions(bool hour12, bool speaksTime) {
    return 8 + (hour12 ? 1 : 0) + (speaksTime ? 2 : 0);
}
