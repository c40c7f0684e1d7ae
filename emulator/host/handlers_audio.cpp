// The speaker's requests (PlaySoundW, the wave-out volume) and the sound
// settings in the registry: the volumes and the ring level a new device starts
// with, their reload by the audio system, and the ringing of an incoming call.
// The speaker itself (speaker.h) plays, times and logs the sounds.
#include <string>

#include "host.h"
#include "status_codes.h"

namespace hw::host {
namespace {

// The same paths and value names that StepRinger reads and writes when the volume keys step the
// ring level.
constexpr char16_t kVolumeKeyPath[] = u"ControlPanel\\Volume";
constexpr char16_t kRingLevelKey[] = u"ControlPanel\\SoundCategories\\Ring";
constexpr char16_t kShellOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";

}  // namespace

std::optional<proto::SoundPlay::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SoundPlay& r) {
    std::uint32_t durationMs = 0;
    // The speaker fills in durationMs, and its status goes back unchanged together with the
    // duration.
    std::uint32_t status = speaker_->Play(r.devicePath, r.flags, Describe(c), durationMs);
    return proto::SoundPlay::Reply{status, durationMs};
}

std::optional<proto::SoundStop::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SoundStop&) {
    speaker_->Stop(Describe(c));
    return proto::SoundStop::Reply{kOk};
}

std::optional<proto::WaveVolumeGet::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::WaveVolumeGet&) {
    return proto::WaveVolumeGet::Reply{kOk, speaker_->Volume()};
}

std::optional<proto::WaveVolumeSet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::WaveVolumeSet& r) {
    // A volume the speaker could not store is reported as a registry I/O failure.
    if (!speaker_->SetVolume(r.volume, Describe(c)))
        return proto::WaveVolumeSet::Reply{kRegistryIoFailed};
    return proto::WaveVolumeSet::Reply{kOk};
}

void Host::SeedSoundSettings() {
    // A phone out of the box: normal ring mode, every volume at level 3 of 5.
    if (ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Volume")) return;
    // The same value StepRinger writes for ring level 3 (level times kVolumePerLevel).
    constexpr std::uint32_t kLevel3 = 3 * 0x33333333u;
    for (const char16_t* name : {u"Volume", u"Screen", u"Key", u"Ringer"})
        WriteDeviceValue(RegRoot::CurrentUser, kVolumeKeyPath, name, DwordValue(kLevel3));
    WriteDeviceValue(RegRoot::CurrentUser, kRingLevelKey, u"InitVol", DwordValue(3));
    WriteDeviceValue(RegRoot::CurrentUser, kRingToneKey, u"Sound",
                     TextValue(u"\\Windows\\Default.wav"));
    WriteDeviceValue(RegRoot::CurrentUser, kShellOverrides, u"Mode", DwordValue(kRingNormal));
}

std::optional<proto::AudioUpdate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::AudioUpdate&) {
    // Missing values fall back to level 3 and normal mode. The ringer default of 0 only affects
    // the log line.
    std::uint32_t level =
        ReadDeviceDword(RegRoot::CurrentUser, kRingLevelKey, u"InitVol").value_or(3);
    std::uint32_t ringer =
        ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Ringer").value_or(0);
    std::uint32_t mode =
        ReadDeviceDword(RegRoot::CurrentUser, kShellOverrides, u"Mode").value_or(kRingNormal);
    // The ring level is copied into the database state, where readers of the database can see it.
    db_->SetState("speaker.ring_level", std::to_string(level));
    Log("sound.settings", "reloaded: ring level " + std::to_string(level) + ", ringer volume " +
                              VolumeText(ringer) + ", wave volume " +
                              VolumeText(speaker_->Volume()) + ", by " + Describe(c));
    // The shell's mode is brought in line with the level and written only when it changes, so a
    // reload with consistent settings writes nothing.
    std::uint32_t next = RingModeForLevel(level, mode);
    if (next != mode) {
        WriteDeviceValue(RegRoot::CurrentUser, kShellOverrides, u"Mode", DwordValue(next));
        Log("sound.mode", std::string("the shell shows ") + (next == kRingNormal    ? "normal"
                                                             : next == kRingVibrate ? "vibrate"
                                                                                    : "silent"));
    }
    return proto::AudioUpdate::Reply{kOk};
}

void Host::RingPhone() {
    RingSettings ring;
    ring.mode = ReadDeviceDword(RegRoot::CurrentUser, kShellOverrides, u"Mode").value_or(0);
    ring.level = ReadDeviceDword(RegRoot::CurrentUser, kRingLevelKey, u"InitVol").value_or(3);
    ring.ringerVolume = ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Ringer");
    std::int64_t key = 0;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Decodes the REG_SZ bytes as little-endian UTF-16 units, stopping at the first zero unit or
    // at the end, and dropping an odd trailing byte. For example, bytes 'A',0,'B',0,0,0 give
    // u"AB". A missing key or value, or another type, leaves the tone empty.
    if (registry_->OpenKey(RegistryStore::RootKey(RegRoot::CurrentUser), kRingToneKey, key) == 0 &&
        registry_->QueryValue(key, u"Sound", type, data) == 0 && type == kRegSz)
        for (size_t i = 0; i + 1 < data.size() && (data[i] || data[i + 1]); i += 2)
            ring.tone.push_back(char16_t(data[i] | data[i + 1] << 8));
    speaker_->Ring(ring);
}

}  // namespace hw::host
