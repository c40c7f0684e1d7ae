// The speaker without a host: playing the device's WAV files on the device
// clock, one at a time, the wave-out volume, and the ring of an incoming call,
// each checked by what it writes to the event log.
#include "speaker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "database.h"
#include "device_path_resolve.h"
#include "status_codes.h"
#include "temp_dir_test.h"
#include "wav_test_file.h"

namespace hw::host {
namespace {

// One event log entry as the sink received it.
struct Line {
    std::string kind, text;
};

// Each test gets a temporary directory holding a device root with a Windows folder and the
// database file, plus a fake clock and a captured log.
class SpeakerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Windows exists from the start, so tests can write files into it, and a missing folder
        // elsewhere, such as \Nowhere, fails differently from a missing file.
        std::filesystem::create_directories(dir_ / "root" / "Windows");
        Open();
    }
    void TearDown() override {
        // The speaker goes before the database it holds a reference to, and both go before the
        // directory is removed.
        speaker_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    // A speaker on the device's database, as after a restart of the host.
    void Open() {
        // Same order as TearDown: the old speaker must not outlive its database.
        speaker_.reset();
        db_.reset();
        std::string error;
        db_ = Database::Open(dir_ / "device.db", error);
        ASSERT_NE(db_, nullptr) << error;
        // The clock lambda reads nowMs_ on each call, so a test moves time just by changing the
        // field.
        speaker_ = std::make_unique<Speaker>(
            dir_ / "root", *db_, [this] { return nowMs_; },
            [this](std::string_view kind, std::string_view text) {
                lines_.push_back({std::string(kind), std::string(text)});
            });
    }
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        // Writes under the device root; relative names the file with host separators.
        std::ofstream(dir_ / "root" / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Flags default to 0, which plays sync and may cut off another sound.
    std::uint32_t Play(std::u16string_view path, std::uint32_t flags = 0) {
        std::uint32_t durationMs = 0;
        return speaker_->Play(path, flags, "pid 7", durationMs);
    }
    // The last line of the log, "kind text", or "" when there is none.
    std::string Last() const {
        return lines_.empty() ? "" : lines_.back().kind + " " + lines_.back().text;
    }

    // Starts well above zero so that a test can set the clock back to before a sound's start.
    std::int64_t nowMs_ = 1'000'000;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Speaker> speaker_;
    std::vector<Line> lines_;
};

TEST_F(SpeakerTest, ASoundPlaysForItsLengthAndIsLoggedWithTheFilesOwnSpelling) {
    // The path is asked in a different case from the file on disk; the log must show the file's
    // own spelling.
    Write("Windows/Alarm1.wav", wav_test::WavOfLength(812));
    std::uint32_t durationMs = 0;
    EXPECT_EQ(speaker_->Play(u"\\WINDOWS\\alarm1.WAV", kSndAsync, "pid 7", durationMs), kOk);
    EXPECT_EQ(durationMs, 812u);
    EXPECT_EQ(Last(),
              "sound.play \"\\Windows\\Alarm1.wav\" 812 ms, volume 0xFFFFFFFF, async, "
              "by pid 7");
    // At 811 ms into the sound it still plays; one more millisecond reaches its end, which is
    // exclusive.
    nowMs_ += 811;
    ASSERT_TRUE(speaker_->Current(nowMs_));
    EXPECT_EQ(speaker_->Current(nowMs_)->path, "\\Windows\\Alarm1.wav");
    EXPECT_FALSE(speaker_->Current(nowMs_ + 1)) << "a sound has ended at its length";
    // nowMs_ - 900 lies before the start at 1,000,000, and that also ends the sound.
    EXPECT_FALSE(speaker_->Current(nowMs_ - 900)) << "a clock set back before its start ends it";

    // Flags 0 logs as sync; this play also cuts off the first, which still plays at 811 ms, but
    // only the final line is checked.
    EXPECT_EQ(Play(u"\\Windows\\Alarm1.wav"), kOk);
    EXPECT_NE(Last().find(", sync, by pid 7"), std::string::npos) << Last();
}

TEST_F(SpeakerTest, ANewSoundCutsOffTheOnePlayingAndStopEndsIt) {
    Write("Windows/a.wav", wav_test::WavOfLength(500));
    Write("Windows/b.wav", wav_test::WavOfLength(500));
    ASSERT_EQ(Play(u"\\Windows\\a.wav"), kOk);
    nowMs_ += 100;
    ASSERT_EQ(Play(u"\\Windows\\b.wav"), kOk);
    // Three lines: a's play, a's cut-off at 100 ms, then b's play.
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_EQ(lines_[1].kind + " " + lines_[1].text,
              "sound.stop \"\\Windows\\a.wav\" cut off after 100 ms by the next sound");
    nowMs_ += 200;
    speaker_->Stop("pid 8");
    EXPECT_EQ(Last(), "sound.stop \"\\Windows\\b.wav\" stopped after 200 ms by pid 8");
    EXPECT_FALSE(speaker_->Current(nowMs_));
    // A second Stop finds nothing playing and adds no line.
    speaker_->Stop("pid 8");
    EXPECT_EQ(lines_.size(), 4u) << "nothing plays: nothing to stop";

    // A sound that has ended is not cut off by the next one.
    ASSERT_EQ(Play(u"\\Windows\\a.wav"), kOk);
    // At exactly 500 ms a has ended, so b's play follows a's play with no stop entry between them.
    nowMs_ += 500;
    ASSERT_EQ(Play(u"\\Windows\\b.wav"), kOk);
    EXPECT_EQ(lines_[lines_.size() - 2].kind, "sound.play");
}

TEST_F(SpeakerTest, NoStopWaitsForTheSoundThatPlays) {
    Write("Windows/a.wav", wav_test::WavOfLength(500));
    ASSERT_EQ(Play(u"\\Windows\\a.wav"), kOk);
    // At 499 ms the sound still plays, so SND_NOSTOP is refused as busy; at 500 ms it has ended
    // and the play goes ahead.
    nowMs_ += 499;
    EXPECT_EQ(Play(u"\\Windows\\a.wav", kSndNoStop), kBusy);
    EXPECT_EQ(Last(), "sound.fail \"\\Windows\\a.wav\" waits: another sound is playing, by pid 7");
    nowMs_ += 1;
    EXPECT_EQ(Play(u"\\Windows\\a.wav", kSndNoStop), kOk);
}

TEST_F(SpeakerTest, FilesThatCannotBePlayedFailWithTheirReason) {
    // A directory named like a WAV file resolves, but fails the regular-file check.
    std::filesystem::create_directories(dir_ / "root" / "Windows" / "folder.wav");
    Write("Windows/text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    // A missing folder yields kPathNotFound and a missing file kFileNotFound, both logged as not
    // found; the directory also gets kFileNotFound, with its own reason.
    struct {
        std::u16string path;
        std::uint32_t status;
        const char* log;
    } cases[] = {
        {u"\\Windows\\missing.wav", kFileNotFound, "\"\\Windows\\missing.wav\" not found"},
        {u"\\Nowhere\\a.wav", kPathNotFound, "\"\\Nowhere\\a.wav\" not found"},
        {u"\\Windows\\folder.wav", kFileNotFound, "is not a file"},
        {u"\\Windows\\text.wav", kInvalidData, "cannot be played: not a RIFF"},
    };
    for (const auto& c : cases) {
        // Starts nonzero to check that each failure resets the length to 0.
        std::uint32_t durationMs = 99;
        EXPECT_EQ(speaker_->Play(c.path, 0, "pid 7", durationMs), c.status);
        EXPECT_EQ(durationMs, 0u);
        ASSERT_FALSE(lines_.empty());
        EXPECT_EQ(lines_.back().kind, "sound.fail");
        EXPECT_NE(lines_.back().text.find(c.log), std::string::npos) << lines_.back().text;
        EXPECT_NE(lines_.back().text.find(", by pid 7"), std::string::npos);
    }
    // No failure leaves a sound playing.
    EXPECT_FALSE(speaker_->Current(nowMs_));
}

TEST_F(SpeakerTest, TheVolumeIsKeptAcrossRestartsAndPlayedSoundsShowIt) {
    EXPECT_EQ(speaker_->Volume(), Speaker::kDefaultVolume);
    ASSERT_TRUE(speaker_->SetVolume(0x80008000, "pid 9"));
    EXPECT_EQ(Last(), "sound.volume wave volume 0x80008000 (was 0xFFFFFFFF), by pid 9");
    // Reopening the database stands for the restart; the saved volume outlives the old speaker.
    Open();
    EXPECT_EQ(speaker_->Volume(), 0x80008000u);
    Write("Windows/a.wav", wav_test::WavOfLength(10));
    ASSERT_EQ(Play(u"\\Windows\\a.wav"), kOk);
    EXPECT_NE(Last().find("volume 0x80008000"), std::string::npos) << Last();
    std::uint32_t durationMs = 0;
    // An explicit volume is logged in place of the saved one.
    ASSERT_EQ(speaker_->Play(u"\\Windows\\a.wav", 0, "x", durationMs, 0x33333333), kOk);
    EXPECT_NE(Last().find("volume 0x33333333"), std::string::npos) << "a volume of its own";
}

TEST_F(SpeakerTest, AnIncomingCallRingsAsTheSoundSettingsSay) {
    // A 3000 ms tone outlasts the 100 ms that each case rings before StopRing.
    Write("Windows/Ring.wav", wav_test::WavOfLength(3000));
    const std::u16string tone = u"\\Windows\\Ring.wav";
    // Each case gives the settings, a piece of the last log line after Ring, and whether Ringing
    // is then true; level 3 with no ringer volume gives 0x99999999, and a missing tone file fails
    // to play and leaves the phone not ringing.
    struct {
        RingSettings settings;
        const char* log;  // the last line
        bool ringing;
    } cases[] = {
        {{kRingNormal, 3, tone, std::nullopt},
         "sound.play \"\\Windows\\Ring.wav\" 3000 ms, volume 0x99999999, async, "
         "by the ringing phone",
         true},
        {{kRingNormal, 5, tone, 0x11111111}, "volume 0x11111111", true},
        {{kRingVibrate, 3, tone, std::nullopt}, "call.ring vibrates", true},
        {{kRingNormal, 3, u"*vibrate*", std::nullopt}, "call.ring vibrates", true},
        {{kRingSilent, 3, tone, std::nullopt}, "call.ring silent", false},
        {{kRingNormal, 0, tone, std::nullopt}, "call.ring silent", false},
        {{kRingNormal, 3, u"*none*", std::nullopt}, "call.ring silent", false},
        {{kRingNormal, 3, u"", std::nullopt}, "call.ring silent", false},
        {{kRingNormal, 3, u"\\Windows\\gone.wav", std::nullopt}, "sound.fail", false},
    };
    for (const auto& c : cases) {
        speaker_->Ring(c.settings);
        EXPECT_NE(Last().find(c.log), std::string::npos) << Last();
        EXPECT_EQ(speaker_->Ringing(), c.ringing) << c.log;
        // Counted after Ring, so only what StopRing logs is measured.
        size_t before = lines_.size();
        nowMs_ += 100;
        speaker_->StopRing();
        EXPECT_FALSE(speaker_->Ringing());
        // A ring whose last line is call.ring was a vibration; a tone's last line is sound.play.
        if (c.ringing && Last().rfind("call.ring", 0) == 0) {
            EXPECT_EQ(lines_.size(), before) << "a vibration stops with nothing to log";
        } else if (c.ringing) {
            EXPECT_EQ(Last(),
                      "sound.stop \"\\Windows\\Ring.wav\" stopped after 100 ms: the call "
                      "ended");
        } else {
            EXPECT_EQ(lines_.size(), before) << "no ring tone, nothing to stop: " << c.log;
        }
        // The long step makes sure the previous tone has ended before the next case rings.
        nowMs_ += 10'000;
    }
}

// A ringing call rings again once its ring is over: the tone has ended, or
// the vibration is done; a silent ring has nothing to repeat.
TEST_F(SpeakerTest, ARingIsOverWhenItsToneEndsOrItsVibrationIsDone) {
    Write("Windows/Ring.wav", wav_test::WavOfLength(3000));
    const std::u16string tone = u"\\Windows\\Ring.wav";
    struct {
        RingSettings settings;
        std::int64_t lastsMs;  // 0: nothing to repeat
    } cases[] = {
        {{kRingNormal, 3, tone, std::nullopt}, 3000},
        {{kRingVibrate, 3, tone, std::nullopt}, Speaker::kVibrationMs},
        {{kRingNormal, 3, u"*vibrate*", std::nullopt}, Speaker::kVibrationMs},
        {{kRingSilent, 3, tone, std::nullopt}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastsMs);
        // start is the moment Ring sees; start + lastsMs - 1 is the last moment the ring is not
        // yet over.
        std::int64_t start = nowMs_;
        speaker_->Ring(c.settings);
        EXPECT_FALSE(speaker_->RingOver(start));
        // For the silent case this checks start - 1, which is not over either, because nothing
        // rings.
        EXPECT_FALSE(speaker_->RingOver(start + c.lastsMs - 1));
        EXPECT_EQ(speaker_->RingOver(start + c.lastsMs), c.lastsMs > 0);
        if (c.lastsMs > 0) {
            // Setting the clock back before start ends a tone and a vibration alike.
            EXPECT_TRUE(speaker_->RingOver(start - 1)) << "a clock set back ends the ring";
        }
        // Moving to the ring's end lets the next Ring start fresh; the tone has ended by then, so
        // no cut-off line is logged and only one line is added.
        nowMs_ = start + c.lastsMs;
        size_t before = lines_.size();
        speaker_->Ring(c.settings);  // the next ring is logged as the first was
        ASSERT_EQ(lines_.size(), before + 1);
        // The new line's kind is compared with the line the first ring left last.
        EXPECT_EQ(lines_[before].kind, lines_[before - 1].kind);
        EXPECT_FALSE(speaker_->RingOver(nowMs_));
        speaker_->StopRing();
        // StopRing clears ringing_, so RingOver stays false at any later time.
        EXPECT_FALSE(speaker_->RingOver(nowMs_ + 10'000)) << "the call ended";
        nowMs_ += 10'000;
    }
}

// The ring tone is cut off by a.wav 100 ms in; StopRing still silences a.wav, 100 ms after it
// began.
TEST_F(SpeakerTest, TheEndOfACallStopsWhatPlaysEvenWhenTheRingWasCutOff) {
    Write("Windows/Ring.wav", wav_test::WavOfLength(3000));
    Write("Windows/a.wav", wav_test::WavOfLength(3000));
    speaker_->Ring({kRingNormal, 3, u"\\Windows\\Ring.wav", std::nullopt});
    nowMs_ += 100;
    ASSERT_EQ(Play(u"\\Windows\\a.wav"), kOk);
    nowMs_ += 100;
    speaker_->StopRing();
    EXPECT_EQ(Last(), "sound.stop \"\\Windows\\a.wav\" stopped after 100 ms: the call ended");
}

// Level 0 silences only a normal phone; any level above 0 restores normal, even from vibrate.
TEST(RingMode, TheShellsRingModeFollowsTheRingLevel) {
    struct {
        std::uint32_t level, mode, after;
    } cases[] = {
        {0, kRingNormal, kRingSilent},  {0, kRingVibrate, kRingVibrate},
        {0, kRingSilent, kRingSilent},  {1, kRingSilent, kRingNormal},
        {3, kRingVibrate, kRingNormal}, {5, kRingNormal, kRingNormal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RingModeForLevel(c.level, c.mode), c.after) << c.level << " " << c.mode;
}

}  // namespace
}  // namespace hw::host
