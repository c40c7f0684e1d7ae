// The speaker on a whole device: PlaySoundW synchronous and asynchronous,
// timed on the device clock and recorded in the event log; the files it
// refuses; the wave-out volume as device state.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "client/host_call.h"
#include "sound_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::PlayedSounds;
using hw::test::TestDevice;
using hw::test::WriteWav;

// Each test starts the device's host before it runs; `device` gives the tests its file layout and
// its event log, which every check here reads.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { device.StartHost(); }
    // Sets the device clock's rate through a host call; the test fails at once when the host gives
    // no reply or a nonzero status, so no test runs on at the wrong rate.
    void SetRate(double rate) {
        auto reply = platform::CallHost(hw::proto::SetRate{rate});
        ASSERT_TRUE(reply && reply->status == 0);
    }
    // Id of the newest log entry, or 0 when the log is still empty.
    std::int64_t LastLogId() {
        auto log = device.Log();
        return log.empty() ? 0 : log.back().id;
    }
    TestDevice device;
};

TEST_F(AudioTest, SynchronousPlayTakesTheSoundsLengthOnTheDeviceClock) {
    WriteWav(device.Layout().Root(), "\\Windows\\two.wav", 2000);
    SetRate(100);
    // GetTickCount follows the device clock and steady_clock the real one, so the two elapsed
    // values measure different clocks: at rate 100 a 2000 ms sound must take at least 2000 device
    // ms but only about 20 real ms, and the 1.5 s bound leaves room for a slow machine.
    DWORD before = GetTickCount();
    auto realBefore = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlaySoundW(u"\\Windows\\two.wav", nullptr, SND_SYNC)) << GetLastError();
    DWORD deviceElapsed = GetTickCount() - before;
    double realElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - realBefore).count();
    EXPECT_GE(deviceElapsed, 2000u);
    EXPECT_LT(realElapsed, 1.5) << "at rate 100 two device seconds are 20 real milliseconds";

    auto played = PlayedSounds(device.Log());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "\\Windows\\two.wav");
    // The length is the one WriteWav gave the file, and a volume that was never set reads as full
    // on both channels.
    EXPECT_EQ(played[0].ms, 2000);
    EXPECT_EQ(played[0].volume, "0xFFFFFFFF");
    EXPECT_EQ(played[0].mode, "sync");
}

TEST_F(AudioTest, TheLogEntryHasTheDocumentedForm) {
    WriteWav(device.Layout().Root(), "\\My Documents\\Tone A.wav", 250);
    // The path differs from the file only in letter case, and flags 0 play the sound
    // synchronously, which is why the entry says "sync".
    ASSERT_TRUE(PlaySoundW(u"\\my documents\\TONE a.WAV", nullptr, 0));
    auto log = device.Log();
    std::string text;
    for (const auto& e : log)
        if (e.kind == "sound.play") text = e.text;
    // The file's own spelling, whatever spelling the program used.
    EXPECT_EQ(text.rfind("\"\\My Documents\\Tone A.wav\" 250 ms, volume 0xFFFFFFFF, sync, by pid " +
                             std::to_string(GetCurrentProcessId()) + " ",
                         0),
              0u)
        << text;
}

TEST_F(AudioTest, AsynchronousPlayReturnsAtOnceAndCanBeStoppedOrCutOff) {
    WriteWav(device.Layout().Root(), "\\Windows\\long.wav", 60000);
    WriteWav(device.Layout().Root(), "\\Windows\\short.wav", 100);
    DWORD before = GetTickCount();
    // SND_ASYNC returns before the sound ends, so less than its 60 device seconds have passed.
    ASSERT_TRUE(PlaySoundW(u"\\Windows\\long.wav", nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_LT(GetTickCount() - before, 60000u);
    // While it plays, SND_NOSTOP refuses to interrupt it.
    EXPECT_FALSE(PlaySoundW(u"\\Windows\\short.wav", nullptr, SND_NOSTOP));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUSY));
    // A null sound name stops the sound that is playing, logged as "stopped after" with the time
    // it had played.
    ASSERT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    EXPECT_TRUE(device.WaitForLog("sound.stop", "\"\\Windows\\long.wav\" stopped after"));

    // Starting a new sound while the async one still plays ends it, logged as "cut off"; with the
    // first, stopped play this makes three entries: long async, long async, short sync.
    ASSERT_TRUE(PlaySoundW(u"\\Windows\\long.wav", nullptr, SND_ASYNC));
    ASSERT_TRUE(PlaySoundW(u"\\Windows\\short.wav", nullptr, 0));
    EXPECT_TRUE(device.WaitForLog("sound.stop", "\"\\Windows\\long.wav\" cut off after"));
    auto played = PlayedSounds(device.Log());
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].mode, "async");
    EXPECT_EQ(played[2].path, "\\Windows\\short.wav");
    EXPECT_EQ(played[2].mode, "sync");
    // The short sound has ended: nothing is left to stop.
    ASSERT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    // The same flag that was refused with ERROR_BUSY above succeeds once nothing is playing.
    EXPECT_TRUE(PlaySoundW(u"\\Windows\\short.wav", nullptr, SND_NOSTOP));
}

TEST_F(AudioTest, ABareNameIsASoundOfTheWindowsFolder) {
    WriteWav(device.Layout().Root(), "\\Windows\\Default.wav", 100);
    // A name without a folder is looked up in \Windows regardless of letter case, and the log
    // keeps the file's own spelling.
    ASSERT_TRUE(PlaySoundW(u"default.wav", nullptr, SND_ASYNC));
    auto played = PlayedSounds(device.Log());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "\\Windows\\Default.wav");
}

TEST_F(AudioTest, FilesThatCannotBePlayedFailWithoutASound) {
    auto root = device.Layout().Root();
    // Each file fails differently: a folder with a sound's name, plain text, an empty file, and a
    // real sound cut to 30 bytes.
    std::filesystem::create_directories(root / "Windows" / "folder.wav");
    std::ofstream(root / "Windows" / "text.wav") << "this is no sound at all";
    std::ofstream(root / "Windows" / "empty.wav");
    WriteWav(root, "\\Windows\\cut.wav", 100);
    std::filesystem::resize_file(root / "Windows" / "cut.wav", 30);
    struct {
        const char16_t* name;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {u"\\Windows\\missing.wav", 0, ERROR_FILE_NOT_FOUND},
        {u"\\No Such Folder\\a.wav", 0, ERROR_PATH_NOT_FOUND},
        {u"\\Windows\\folder.wav", 0, ERROR_FILE_NOT_FOUND},
        {u"\\Windows\\text.wav", 0, ERROR_INVALID_DATA},
        {u"\\Windows\\empty.wav", SND_ASYNC, ERROR_INVALID_DATA},
        {u"\\Windows\\cut.wav", 0, ERROR_INVALID_DATA},
        {u"\\..\\outside.wav", 0, ERROR_INVALID_NAME},
        {u"\\Windows\\cut.wav", SND_MEMORY, ERROR_NOT_SUPPORTED},
        {u"\\Windows\\cut.wav", SND_LOOP | SND_ASYNC, ERROR_NOT_SUPPORTED},
    };
    for (auto& c : cases) {
        // Clearing the error first makes each case prove that the failing call set its own code.
        SetLastError(0);
        EXPECT_FALSE(PlaySoundW(c.name, nullptr, c.flags)) << std::string(c.name, c.name + 5);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // No case produces a sound.play entry; the unreadable text file shows up as sound.fail
    // instead.
    EXPECT_TRUE(PlayedSounds(device.Log()).empty());
    EXPECT_TRUE(device.WaitForLog("sound.fail", "\"\\Windows\\text.wav\" cannot be played"));
}

TEST_F(AudioTest, TheWaveVolumeIsDeviceStateThatSurvivesARestart) {
    DWORD volume = 0;
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    // The low word is the left channel and the high word the right, so this sets both to 0x3333.
    ASSERT_EQ(waveOutSetVolume(nullptr, 0x33333333), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x33333333u);
    EXPECT_TRUE(device.WaitForLog("sound.volume", "wave volume 0x33333333 (was 0xFFFFFFFF)"));

    WriteWav(device.Layout().Root(), "\\Windows\\a.wav", 50);
    // A sound played now is logged with the volume in force when it played.
    ASSERT_TRUE(PlaySoundW(u"\\Windows\\a.wav", nullptr, 0));
    auto played = PlayedSounds(device.Log());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].volume, "0x33333333");

    // The volume read after a host restart is the one set before it, so the host keeps it as
    // device state.
    device.StopHost();
    device.StartHost();
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x33333333u);

    // A null output pointer and a handle that was never opened are both refused with their own
    // error codes.
    EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(7), 0), MMSYSERR_INVALHANDLE);
    ASSERT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x33333333u) << "a refused call changes nothing";
}

}  // namespace
