/*
 * Plays device WAV files on an injected millisecond clock, keeping one sound as the current one
 * and logging each play, cut-off, stop, failure and volume change through the log sink. Play
 * resolves, reads and parses the file, then hands it to Start, which replaces the current sound
 * and reports the one it cut off; Stop and StopRing go through Silence instead. Current is the one
 * test of whether a sound still plays, judged only from current_ and untilMs_, so no timer runs. A
 * call's ring either goes through Play with the ringer volume or just records when a vibration
 * began, and the wave-out volume lives in the database as decimal text.
 */
#include "speaker.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "database.h"
#include "device_path_resolve.h"
#include "status_codes.h"
#include "utf16.h"
#include "wav_file.h"

namespace hw::host {
namespace {

constexpr const char* kVolumeKey = "speaker.wave_volume";
// A sound file larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxSoundBytes = 64u << 20;

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

}  // namespace

// Eight upper-case hex digits after 0x, e.g. 0x80008000; the 16-byte buffer holds those ten
// characters and the terminator.
std::string VolumeText(std::uint32_t volume) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", volume);
    return text;
}

// Any nonzero level gives normal; level 0 turns normal into silent and leaves vibrate or silent as
// they were, e.g. level 0 with kRingVibrate stays kRingVibrate.
std::uint32_t RingModeForLevel(std::uint32_t level, std::uint32_t mode) {
    if (level != 0) return kRingNormal;
    return mode == kRingNormal ? kRingSilent : mode;
}

Speaker::Speaker(std::filesystem::path root, Database& db, std::function<std::int64_t()> nowMs,
                 LogSink log)
    : root_(std::move(root)), db_(db), nowMs_(std::move(nowMs)), log_(std::move(log)) {}

std::uint32_t Speaker::Play(std::u16string_view devicePath, std::uint32_t flags,
                            std::string_view by, std::uint32_t& durationMs,
                            std::optional<std::uint32_t> volume) {
    // Reset first, so every failure below reports a length of 0.
    durationMs = 0;
    std::string asked = Utf16ToUtf8(devicePath);
    // Each failure is logged with the path as it was asked, not as it resolved, and returns its
    // status unchanged.
    auto fail = [&](std::uint32_t status, const std::string& why) {
        log_("sound.fail", Quoted(asked) + " " + why + ", by " + std::string(by));
        return status;
    };
    std::uint32_t error = 0;
    auto host = ResolveDevicePath(root_, devicePath, DevicePathUse::Existing, error);
    if (!host) return fail(error, "not found");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*host, ec)) return fail(kFileNotFound, "is not a file");
    if (std::filesystem::file_size(*host, ec) > kMaxSoundBytes)
        return fail(kInvalidData, "is too large");
    std::ifstream file(*host, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // A stream left failed for a reason other than end of file counts as access denied.
    if (!file.good() && !file.eof()) return fail(kAccessDenied, "cannot be read");
    std::string why;
    std::optional<WavInfo> wav = ParseWav(bytes, why);
    if (!wav) return fail(kInvalidData, "cannot be played: " + why);

    std::int64_t nowMs = nowMs_();
    // The busy check comes after the file is parsed, so a bad file under SND_NOSTOP still fails as
    // a bad file, not as busy.
    if ((flags & kSndNoStop) && Current(nowMs))
        return fail(kBusy, "waits: another sound is playing");
    // The logged path is the file's own spelling, found from its host path, e.g.
    // \WINDOWS\alarm1.WAV as asked is logged as \Windows\Alarm1.wav; the path as asked is the
    // fallback.
    std::string path =
        Utf16ToUtf8(HostToDevicePath(root_, *host).value_or(std::u16string(devicePath)));
    // Start returns the previous sound only when it still plays at nowMs, so a sound that has
    // already ended gets no stop entry.
    if (std::optional<Playing> cut = Start(path, nowMs, wav->durationMs))
        log_("sound.stop", Quoted(cut->path) + " cut off after " +
                               std::to_string(nowMs - cut->startMs) + " ms by the next sound");
    // The volume shown is the one passed in, else the saved wave-out volume.
    log_("sound.play", Quoted(path) + " " + std::to_string(wav->durationMs) + " ms, volume " +
                           VolumeText(volume.value_or(Volume())) + ", " +
                           ((flags & kSndAsync) ? "async" : "sync") + ", by " + std::string(by));
    durationMs = wav->durationMs;
    return kOk;
}

void Speaker::Stop(std::string_view by) {
    std::int64_t nowMs = nowMs_();
    // Logs nothing when no sound plays.
    if (std::optional<Playing> stopped = Silence(nowMs))
        log_("sound.stop", Quoted(stopped->path) + " stopped after " +
                               std::to_string(nowMs - stopped->startMs) + " ms by " +
                               std::string(by));
}

std::optional<Speaker::Playing> Speaker::Current(std::int64_t nowMs) const {
    // A clock set back to before the sound began has ended it.
    if (nowMs >= untilMs_ || nowMs < current_.startMs) return std::nullopt;
    return current_;
}

std::optional<Speaker::Playing> Speaker::Start(std::string path, std::int64_t nowMs,
                                               std::uint32_t durationMs) {
    std::optional<Playing> cut = Current(nowMs);
    current_ = Playing{std::move(path), nowMs};
    // The end is exclusive: an 812 ms sound started at 1,000,000 still plays at 1,000,811 and has
    // ended at 1,000,812.
    untilMs_ = nowMs + durationMs;
    return cut;
}

std::optional<Speaker::Playing> Speaker::Silence(std::int64_t nowMs) {
    std::optional<Playing> stopped = Current(nowMs);
    // Zeroing the end makes Current report nothing for any later clock reading at or past zero,
    // while current_ keeps the old path.
    untilMs_ = 0;
    return stopped;
}

void Speaker::Ring(const RingSettings& settings) {
    // Cleared first so that a tone or a silent ring never keeps the previous call's vibration.
    vibrating_ = false;
    // Vibration is chosen before silence, so kRingVibrate vibrates even at level 0.
    if (settings.mode == kRingVibrate || settings.tone == u"*vibrate*") {
        log_("call.ring", "vibrates");
        ringing_ = vibrating_ = true;
        vibrationStartMs_ = nowMs_();
        return;
    }
    if (settings.mode == kRingSilent || settings.tone == u"*none*" || settings.tone.empty() ||
        settings.level == 0) {
        log_("call.ring", "silent");
        ringing_ = false;
        return;
    }
    // Without a ringer volume, each level step adds 0x33333333 on both channels: level 3 gives
    // 0x99999999, level 5 gives 0xFFFFFFFF.
    std::uint32_t ringer = settings.ringerVolume.value_or(settings.level * 0x33333333u);
    std::uint32_t durationMs = 0;
    // A tone that fails to play leaves ringing_ false; its sound.fail entry is the only trace.
    ringing_ = Play(settings.tone, kSndAsync, "the ringing phone", durationMs, ringer) == kOk;
}

bool Speaker::RingOver(std::int64_t nowMs) const {
    if (!ringing_) return false;
    // A clock set back to before the vibration began has ended it, as it ends a sound.
    if (vibrating_) return nowMs >= vibrationStartMs_ + kVibrationMs || nowMs < vibrationStartMs_;
    // Over once no sound plays at nowMs, whichever sound that is; a sound that cut off the tone
    // keeps the ring from being over until that sound ends.
    return !Current(nowMs);
}

void Speaker::StopRing() {
    if (!ringing_) return;
    ringing_ = false;
    // A vibration stops with the call; the speaker, which it never used, plays on.
    if (std::exchange(vibrating_, false)) return;
    // Silence stops whatever plays now, which may be a sound that cut off the ring tone.
    std::int64_t nowMs = nowMs_();
    if (std::optional<Playing> stopped = Silence(nowMs))
        log_("sound.stop", Quoted(stopped->path) + " stopped after " +
                               std::to_string(nowMs - stopped->startMs) + " ms: the call ended");
}

std::uint32_t Speaker::Volume() const {
    std::uint32_t volume = kDefaultVolume;
    if (std::optional<std::string> saved = db_.GetState(kVolumeKey))
        std::from_chars(saved->data(), saved->data() + saved->size(), volume);
    return volume;
}

bool Speaker::SetVolume(std::uint32_t volume, std::string_view by) {
    // Read before writing so that the log can show the old value.
    std::uint32_t before = Volume();
    // A refused write logs nothing.
    if (!db_.SetState(kVolumeKey, std::to_string(volume))) return false;
    log_("sound.volume", "wave volume " + VolumeText(volume) + " (was " + VolumeText(before) +
                             "), by " + std::string(by));
    return true;
}

}  // namespace hw::host
