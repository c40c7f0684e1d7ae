// Audio: the speaker and the wave-out volume, as requests to the device host,
// which owns the speaker. The host reads a sound file and answers with its
// length; a synchronous PlaySoundW waits that long on the device clock, so a
// sound takes its real length in device time at any clock rate.
#include <string>

#include "client/host_call.h"
#include "kernel/builtin_modules.h"
#include "windows.h"

namespace {

// The flags the host acts on; the others only choose how the name is read.
constexpr DWORD kHostFlags = SND_ASYNC | SND_NOSTOP;
// Sounds from memory or resources, aliases and looping are not available here.
constexpr DWORD kUnsupported = SND_MEMORY | SND_ALIAS | SND_RESOURCE | SND_LOOP;

bool IsNullDevice(HWAVEOUT device) {
    return device == nullptr;
}

}  // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
    if (!sound) {
        auto reply = platform::CallHost(hw::proto::SoundStop{});
        return reply && reply->status == 0;
    }
    if (flags & kUnsupported) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::u16string path = sound;
    // A bare name is a sound of the system folder, as "Default.wav" is.
    if (path.empty() || (path[0] != u'\\' && path[0] != u'/')) path = u"\\Windows\\" + path;
    auto reply = platform::CallHost(hw::proto::SoundPlay{path, flags & kHostFlags});
    if (!reply) return FALSE;
    if (reply->status != 0) {
        SetLastError(reply->status);
        return FALSE;
    }
    if (!(flags & SND_ASYNC)) Sleep(reply->durationMs);
    return TRUE;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    if (!IsNullDevice(device)) return MMSYSERR_INVALHANDLE;
    auto reply = platform::CallHost(hw::proto::WaveVolumeSet{volume});
    if (!reply) return MMSYSERR_NODRIVER;
    return reply->status == 0 ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
    if (!volume) return MMSYSERR_INVALPARAM;
    if (!IsNullDevice(device)) return MMSYSERR_INVALHANDLE;
    auto reply = platform::CallHost(hw::proto::WaveVolumeGet{});
    if (!reply) return MMSYSERR_NODRIVER;
    if (reply->status != 0) return MMSYSERR_ERROR;
    *volume = reply->volume;
    return MMSYSERR_NOERROR;
}

void AudioUpdateFromRegistry() {
    platform::CallHost(hw::proto::AudioUpdate{});
}

namespace {

const bool g_exported = [] {
    using platform::ExportOf;
    platform::AddBuiltinExports(
        u"coredll.dll", {
                            {u"PlaySoundW", 0, ExportOf(&PlaySoundW)},
                            {u"waveOutSetVolume", 0, ExportOf(&waveOutSetVolume)},
                            {u"waveOutGetVolume", 0, ExportOf(&waveOutGetVolume)},
                            {u"AudioUpdateFromRegistry", 0, ExportOf(&AudioUpdateFromRegistry)},
                        });
    return true;
}();

}  // namespace
