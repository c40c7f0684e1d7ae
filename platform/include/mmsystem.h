// Audio: playing WAV files on the device's speaker and the wave-out volume.
// The speaker belongs to the device host: it times each sound on the device
// clock and records it in the event log.
#pragma once

#include "wintypes.h"

using MMRESULT = UINT;
HW_DECLARE_HANDLE(HWAVEOUT);

// PlaySoundW with SND_NOSTOP while another sound plays.
#ifndef ERROR_BUSY
#define ERROR_BUSY 170L
#endif

#define MMSYSERR_NOERROR 0u
#define MMSYSERR_ERROR 1u
#define MMSYSERR_BADDEVICEID 2u
#define MMSYSERR_INVALHANDLE 5u
#define MMSYSERR_NODRIVER 6u
#define MMSYSERR_INVALPARAM 11u

// PlaySoundW flags. SND_SYNC (0) returns when the sound has finished.
#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_NOWAIT 0x00002000u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u

// Plays a WAV file (PCM) given by its device path; a bare file name is looked
// for in \Windows. Synchronous unless SND_ASYNC; a new sound cuts off the one
// playing, SND_NOSTOP instead fails while one plays. A null name stops the
// sound. Returns FALSE, and plays nothing, when the file is missing, unreadable
// or not a WAV file; no default sound is played in its place. Sounds from
// memory, resources and aliases, and looping, are not supported (FALSE).
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

// The volume of wave output, device 0 (or a null handle): the low word is the
// left channel, the high word the right, 0xFFFF each at full volume. Kept by
// the device across restarts.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
// Makes the audio system reload the sound settings from the registry (the
// volumes, the ring level); the shell's ring mode follows.
void AudioUpdateFromRegistry();
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
