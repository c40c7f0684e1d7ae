// The time announcements: hourly ones from the announcement triggers, and the
// ones the user asks for (the action key's double press, the launcher's
// "ViruzUdaz"). Each runs the announcer's TimeReport on a thread of its own;
// only one runs at a time, so that two never play over each other and the
// volume saved before an hourly one is always the user's.
#pragma once

#include "windows.h"

// IDM_SPEAK_NOW and the double press: announces the time now, unless an
// announcement is under way.
void AnnounceNow();
// IDM_TIMED_ANNOUNCE: the hourly trigger; lParam 1 marks the 24th, whose
// announcement ends with arming the next 24.
void TimedAnnouncement(LPARAM lParam);
// IDM_REPORT_DONE: an hourly announcement has ended.
void ReportDone();
// At exit, before the announcer is unloaded: stops the announcement under way
// and waits (bounded) for its thread, then gives the user's volume back. False
// when the thread is still running, in which case the announcer must stay loaded.
bool EndAnnouncementAtExit();

// The volume a timed announcement with option number `number` sets: the tens
// digit d selects it (0 keeps the volume: returns false; 1..5 d × 0x33333333;
// 6..9 level 3).
bool AnnouncementVolume(int number, DWORD& volume);
// The option value handed to TimeReport for a timed announcement.
DWORD TimedAnnouncementOptions(bool hour12, bool speaksTime);
