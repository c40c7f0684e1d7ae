// The speaker: PlaySoundW and the wave-out volume.
//
// The host reads each WAV file itself, which tells it how long the sound lasts
// on the device clock, and records every sound in the event log, kind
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
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "device_path_resolve.h"
#include "host.h"
#include "status_codes.h"
#include "utf16.h"
#include "wav_file.h"

namespace hw::host {
namespace {

constexpr const char* kVolumeKey = "speaker.wave_volume";
// A sound file larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxSoundBytes = 64u << 20;
constexpr std::uint32_t kSndAsync = 0x0001;
constexpr std::uint32_t kSndNoStop = 0x0010;
constexpr std::uint32_t kBusy = 170;  // ERROR_BUSY

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

std::uint32_t StoredVolume(Database& db) {
    std::uint32_t volume = Speaker::kDefaultVolume;
    if (std::optional<std::string> saved = db.GetState(kVolumeKey))
        std::from_chars(saved->data(), saved->data() + saved->size(), volume);
    return volume;
}

}  // namespace

std::optional<proto::SoundPlay::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SoundPlay& r) {
    std::uint32_t durationMs = 0;
    std::uint32_t status = PlayDeviceSound(r.devicePath, r.flags, Describe(c), durationMs);
    return proto::SoundPlay::Reply{status, durationMs};
}

std::uint32_t Host::PlayDeviceSound(const std::u16string& devicePath, std::uint32_t flags,
                                    const std::string& by, std::uint32_t& durationMs,
                                    std::optional<std::uint32_t> volume) {
    durationMs = 0;
    std::string asked = Utf16ToUtf8(devicePath);
    auto fail = [&](std::uint32_t status, const std::string& why) {
        Log("sound.fail", Quoted(asked) + " " + why + ", by " + by);
        return status;
    };
    std::uint32_t error = 0;
    auto host = ResolveDevicePath(layout_.Root(), devicePath, DevicePathUse::Existing, error);
    if (!host) return fail(error, "not found");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*host, ec)) return fail(kFileNotFound, "is not a file");
    if (std::filesystem::file_size(*host, ec) > kMaxSoundBytes)
        return fail(kInvalidData, "is too large");
    std::ifstream file(*host, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) return fail(kAccessDenied, "cannot be read");
    std::string why;
    std::optional<WavInfo> wav = ParseWav(bytes, why);
    if (!wav) return fail(kInvalidData, "cannot be played: " + why);

    std::int64_t now = clock_->NowMs();
    if ((flags & kSndNoStop) && speaker_.Current(now))
        return fail(kBusy, "waits: another sound is playing");
    std::string path = Utf16ToUtf8(HostToDevicePath(layout_.Root(), *host).value_or(devicePath));
    std::optional<Speaker::Playing> cut = speaker_.Start(path, now, wav->durationMs);
    if (cut)
        Log("sound.stop", Quoted(cut->path) + " cut off after " +
                              std::to_string(now - cut->startMs) + " ms by the next sound");
    std::uint32_t volumeUsed = volume.value_or(StoredVolume(*db_));
    Log("sound.play", Quoted(path) + " " + std::to_string(wav->durationMs) + " ms, volume " +
                          Hex(volumeUsed) + ", " + ((flags & kSndAsync) ? "async" : "sync") +
                          ", by " + by);
    durationMs = wav->durationMs;
    return kOk;
}

std::optional<proto::SoundStop::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SoundStop&) {
    std::int64_t now = clock_->NowMs();
    if (std::optional<Speaker::Playing> stopped = speaker_.Stop(now))
        Log("sound.stop", Quoted(stopped->path) + " stopped after " +
                              std::to_string(now - stopped->startMs) + " ms by " + Describe(c));
    return proto::SoundStop::Reply{kOk};
}

std::optional<proto::WaveVolumeGet::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::WaveVolumeGet&) {
    return proto::WaveVolumeGet::Reply{kOk, StoredVolume(*db_)};
}

std::optional<proto::WaveVolumeSet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::WaveVolumeSet& r) {
    std::uint32_t before = StoredVolume(*db_);
    if (!db_->SetState(kVolumeKey, std::to_string(r.volume)))
        return proto::WaveVolumeSet::Reply{kRegistryIoFailed};
    Log("sound.volume",
        "wave volume " + Hex(r.volume) + " (was " + Hex(before) + "), by " + Describe(c));
    return proto::WaveVolumeSet::Reply{kOk};
}

namespace {

constexpr std::uint32_t kRegSz = 1;
constexpr char16_t kVolumeKeyPath[] = u"ControlPanel\\Volume";
constexpr char16_t kRingLevelKey[] = u"ControlPanel\\SoundCategories\\Ring";
constexpr char16_t kShellOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";

}  // namespace

void Host::SeedSoundSettings() {
    // A phone out of the box: normal ring mode, every volume at level 3 of 5.
    if (ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Volume")) return;
    constexpr std::uint32_t kLevel3 = 3 * 0x33333333u;
    for (const char16_t* name : {u"Volume", u"Screen", u"Key", u"Ringer"})
        WriteDeviceValue(RegRoot::CurrentUser, kVolumeKeyPath, name, DwordValue(kLevel3));
    WriteDeviceValue(RegRoot::CurrentUser, kRingLevelKey, u"InitVol", DwordValue(3));
    WriteDeviceValue(RegRoot::CurrentUser, u"ControlPanel\\Sounds\\RingTone0", u"Sound",
                     TextValue(u"\\Windows\\Default.wav"));
    WriteDeviceValue(RegRoot::CurrentUser, kShellOverrides, u"Mode", DwordValue(0));
}

std::optional<proto::AudioUpdate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::AudioUpdate&) {
    std::uint32_t level =
        ReadDeviceDword(RegRoot::CurrentUser, kRingLevelKey, u"InitVol").value_or(3);
    std::uint32_t ringer =
        ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Ringer").value_or(0);
    std::uint32_t mode =
        ReadDeviceDword(RegRoot::CurrentUser, kShellOverrides, u"Mode").value_or(0);
    db_->SetState("speaker.ring_level", std::to_string(level));
    Log("sound.settings", "reloaded: ring level " + std::to_string(level) + ", ringer volume " +
                              Hex(ringer) + ", wave volume " + Hex(StoredVolume(*db_)) + ", by " +
                              Describe(c));
    // The shell's ring mode follows the ring level: silent at level 0 (vibrate,
    // which also rings at level 0, stays), normal again above it.
    std::uint32_t next = level == 0 ? (mode == 0 ? 2 : mode) : 0;
    if (next != mode) {
        WriteDeviceValue(RegRoot::CurrentUser, kShellOverrides, u"Mode", DwordValue(next));
        Log("sound.mode", std::string("the shell shows ") + (next == 0   ? "normal"
                                                             : next == 1 ? "vibrate"
                                                                         : "silent"));
    }
    return proto::AudioUpdate::Reply{kOk};
}

void Host::RingPhone() {
    std::uint32_t mode =
        ReadDeviceDword(RegRoot::CurrentUser, kShellOverrides, u"Mode").value_or(0);
    std::uint32_t level =
        ReadDeviceDword(RegRoot::CurrentUser, kRingLevelKey, u"InitVol").value_or(3);
    std::u16string tone;
    {
        std::int64_t key = 0;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        if (registry_->OpenKey(RegistryStore::RootKey(RegRoot::CurrentUser),
                               u"ControlPanel\\Sounds\\RingTone0", key) == 0 &&
            registry_->QueryValue(key, u"Sound", type, data) == 0 && type == kRegSz)
            for (size_t i = 0; i + 1 < data.size() && (data[i] || data[i + 1]); i += 2)
                tone.push_back(char16_t(data[i] | data[i + 1] << 8));
    }
    if (mode == 1 || tone == u"*vibrate*") {
        Log("call.ring", "vibrates");
        return;
    }
    if (mode == 2 || tone == u"*none*" || tone.empty() || level == 0) {
        Log("call.ring", "silent");
        return;
    }
    std::uint32_t ringer = ReadDeviceDword(RegRoot::CurrentUser, kVolumeKeyPath, u"Ringer")
                               .value_or(level * 0x33333333u);
    std::uint32_t durationMs = 0;
    ringing_ = PlayDeviceSound(tone, kSndAsync, "the ringing phone", durationMs, ringer) == kOk;
}

void Host::StopRing() {
    if (!ringing_) return;
    ringing_ = false;
    std::int64_t now = clock_->NowMs();
    if (std::optional<Speaker::Playing> stopped = speaker_.Stop(now))
        Log("sound.stop", Quoted(stopped->path) + " stopped after " +
                              std::to_string(now - stopped->startMs) + " ms: the call ended");
}

}  // namespace hw::host
