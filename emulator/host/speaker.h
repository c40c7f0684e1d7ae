// The device's speaker: PlaySoundW, the wave-out volume and the ring tone. One
// sound plays at a time, timed on the device clock; a new sound cuts off the one
// that is playing, as on the phone.
//
// The speaker reads each WAV file itself, which tells it how long the sound
// lasts on the device clock, and records every sound in the event log, kind
// "sound.play", in this form (the console plays the file from it):
//
//   "\Program Files\Hushwarden\Sound\7.wav" 812 ms, volume 0xFFFFFFFF, sync, by pid 42 \...
//
// The device path between the quotes is the file's own spelling on the device
// (a device path cannot contain a quote). A sound cut off by the next one or by
// PlaySoundW(NULL) gets a "sound.stop" entry with its path in the same form; a
// file that cannot be played a "sound.fail" entry. The volume (low word left,
// high word right) is device state kept in the database, so it survives a
// restart; every change is logged as "sound.volume".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "event_log.h"

namespace hw::host {

class Database;

// PlaySoundW's flags that the speaker heeds.
inline constexpr std::uint32_t kSndAsync = 0x0001;
inline constexpr std::uint32_t kSndNoStop = 0x0010;

// The shell's ring modes ("Mode" under ControlPanel\Notifications\ShellOverrides).
inline constexpr std::uint32_t kRingNormal = 0, kRingVibrate = 1, kRingSilent = 2;

// What the sound settings say about ringing, read from the registry by the host.
struct RingSettings {
    std::uint32_t mode = kRingNormal;
    std::uint32_t level = 3;  // the ring level, 0 to 5
    std::u16string tone;      // the ring tone's device path, "*vibrate*" or "*none*"
    std::optional<std::uint32_t> ringerVolume;  // when unset, the level's share of full
};

// A volume as the event log shows it: "0xFFFFFFFF" (high word right, low word left).
std::string VolumeText(std::uint32_t volume);

// The shell's ring mode once the ring level is `level`: silent at level 0
// (vibrate, which also rings at level 0, stays), normal above it.
std::uint32_t RingModeForLevel(std::uint32_t level, std::uint32_t mode);

class Speaker {
public:
    // The wave-out volume when the device has never set one: full on both channels.
    static constexpr std::uint32_t kDefaultVolume = 0xFFFFFFFF;

    struct Playing {
        std::string path;  // device path, UTF-8
        std::int64_t startMs = 0;
    };

    // Plays files of the device whose file system is `root`, timed by the
    // device clock `nowMs`; keeps the volume in `db`.
    Speaker(std::filesystem::path root, Database& db, std::function<std::int64_t()> nowMs,
            LogSink log);

    // Plays the WAV file at `devicePath` with PlaySoundW's `flags`; `by` names
    // who asked, for the event log. `volume` is the volume the sound plays at
    // when it is not the wave-out volume (the ringer's). Returns 0 with the
    // sound's length, or the platform's error: the file is missing, unreadable,
    // too large or no WAV file, or (SND_NOSTOP) ERROR_BUSY while another sound
    // plays.
    std::uint32_t Play(std::u16string_view devicePath, std::uint32_t flags, std::string_view by,
                       std::uint32_t& durationMs,
                       std::optional<std::uint32_t> volume = std::nullopt);
    // PlaySoundW(NULL): stops the sound that is playing, if any.
    void Stop(std::string_view by);
    // The sound still playing at `nowMs`, if any.
    std::optional<Playing> Current(std::int64_t nowMs) const;

    // One ring of a vibrating phone, on the device clock: a pulse and its
    // pause, after which the phone vibrates again while the call rings.
    static constexpr std::int64_t kVibrationMs = 2000;

    // An incoming call rings as the sound settings say: the ring tone at the
    // ringer volume, a vibration, or nothing. Each ring is logged.
    void Ring(const RingSettings& settings);
    // The call ended: when its ring tone was started, the speaker falls silent.
    void StopRing();
    // Whether a ring (a tone or a vibration) was started for the call.
    bool Ringing() const { return ringing_; }
    // Whether the ring started for the call is over at `nowMs` (its tone
    // ended or was cut off, or its vibration is done), so that the phone,
    // still ringing, rings again.
    bool RingOver(std::int64_t nowMs) const;

    std::uint32_t Volume() const;
    // False when the database refuses the new volume.
    bool SetVolume(std::uint32_t volume, std::string_view by);

private:
    std::optional<Playing> Start(std::string path, std::int64_t nowMs, std::uint32_t durationMs);
    std::optional<Playing> Silence(std::int64_t nowMs);

    std::filesystem::path root_;
    Database& db_;
    std::function<std::int64_t()> nowMs_;
    LogSink log_;
    Playing current_;
    std::int64_t untilMs_ = 0;  // the device time the current sound ends
    bool ringing_ = false;      // the ring tone of a call, or its vibration, was started
    bool vibrating_ = false;    // the ring is a vibration
    std::int64_t vibrationStartMs_ = 0;
};

}  // namespace hw::host
