// The phone's sound profile: muting it for a silent or vibrate task and
// bringing the earlier volumes back at the task's end, through the platform's
// sound settings in the registry, which the audio system and every window are
// then told to reload.
#pragma once

#include "windows.h"

// The ring modes in the program's numbering, which are also the task kinds.
enum RingMode : int { kRingNormal = 3, kRingSilent = 4, kRingVibrate = 5, kRingOther = 15 };

// The shell's ring mode ("Mode": 0 normal, 1 vibrate, 2 silent) as a RingMode;
// normal when the key cannot be opened.
int GetRingMode();
void SetRingMode(DWORD mode);
// The ring tone for `mode` ("*none*" for silent, "*vibrate*" otherwise), then
// the mode itself.
void SetRingTone(DWORD mode);
// Sets the wave volume and the ring level and makes everyone reload them.
void PushAudioSettings(DWORD waveVolume, DWORD ringerVolume);

// The beginning (`isBegin`) or end of a silent (kind 4) or vibrate (kind 5)
// task. A vibrate begin starts IDT_RING_MODE_WAIT on `mainWindow`, whose ticks
// call ForceVibrateIfSilent.
void ApplyRingProfile(int kind, bool isBegin, HWND mainWindow);
// Once the shell shows silent, turns it into vibrate; true then (the timer stops).
bool ForceVibrateIfSilent();

// The ringer volume saved at a mute from normal when neither "Ringer" nor the
// ring level "InitVol" can be read: level 3 of 5, the device's default, rather
// than a marker that would come back as a wild volume at the restore.
inline constexpr DWORD kFallbackRingerVolume = 3 * 0x33333333u;
