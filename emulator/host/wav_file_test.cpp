// Reading WAV headers for the speaker, and the speaker's one-sound-at-a-time rule.
#include "wav_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "speaker.h"

namespace hw::host {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
};

std::vector<std::uint8_t> FmtChunk(const Format& f) {
    std::vector<std::uint8_t> c;
    PutTag(c, "fmt ");
    Put(c, 16, 4);
    Put(c, f.tag, 2);
    Put(c, f.channels, 2);
    Put(c, f.rate, 4);
    Put(c, f.rate * f.blockAlign, 4);
    Put(c, f.blockAlign, 2);
    Put(c, f.bits, 2);
    return c;
}

std::vector<std::uint8_t> DataChunk(std::uint32_t claimed, std::uint32_t present) {
    std::vector<std::uint8_t> c;
    PutTag(c, "data");
    Put(c, claimed, 4);
    for (std::uint32_t i = 0; i < present; ++i) c.push_back(0);
    return c;
}

std::vector<std::uint8_t> Riff(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::uint32_t size = 4;
    for (const auto& c : chunks) size += std::uint32_t(c.size());
    std::vector<std::uint8_t> file;
    PutTag(file, "RIFF");
    Put(file, size, 4);
    PutTag(file, "WAVE");
    for (const auto& c : chunks)
        for (std::uint8_t b : c) file.push_back(b);
    return file;
}

TEST(WavFile, LengthComesFromTheFormatAndTheSampleBytes) {
    struct {
        Format format;
        std::uint32_t dataBytes;
        std::uint32_t durationMs;
    } cases[] = {
        {Format{}, 44100, 1000},                           // 22050 Hz mono 16-bit: one second
        {Format{1, 2, 44100, 4, 16}, 44100 * 4, 1000},     // stereo
        {Format{1, 1, 8000, 1, 8}, 8001, 1001},            // rounded up
        {Format{3, 1, 48000, 4, 32}, 48000 * 4 / 2, 500},  // float
        {Format{}, 0, 0},                                  // no samples at all
    };
    for (auto& c : cases) {
        std::string why;
        auto info = ParseWav(Riff({FmtChunk(c.format), DataChunk(c.dataBytes, c.dataBytes)}), why);
        ASSERT_TRUE(info) << why;
        EXPECT_EQ(info->durationMs, c.durationMs);
        EXPECT_EQ(info->dataBytes, c.dataBytes);
        EXPECT_EQ(info->channels, c.format.channels);
    }
}

TEST(WavFile, OtherChunksAreSkippedWithTheirPadding) {
    std::vector<std::uint8_t> list;
    PutTag(list, "LIST");
    Put(list, 3, 4);
    for (char ch : {'a', 'b', 'c', '\0'}) list.push_back(std::uint8_t(ch));  // odd size, one pad
    std::string why;
    auto info = ParseWav(Riff({list, FmtChunk(Format{}), list, DataChunk(2205, 2205)}), why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->durationMs, 50u);
}

TEST(WavFile, ADataChunkClaimingMoreThanTheFileHoldsCountsWhatIsThere) {
    std::string why;
    auto info = ParseWav(Riff({FmtChunk(Format{}), DataChunk(0xFFFFFFFF, 4410)}), why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->dataBytes, 4410u);
    EXPECT_EQ(info->durationMs, 100u);
}

TEST(WavFile, MalformedFilesAreRefusedWithAReason) {
    std::vector<std::uint8_t> good = Riff({FmtChunk(Format{}), DataChunk(100, 100)});
    std::vector<std::uint8_t> notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<std::uint8_t> shortFmt = Riff({FmtChunk(Format{})});
    shortFmt.resize(12 + 8 + 10);
    struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF"},
        {"not WAVE", notWave, "not a RIFF WAVE file"},
        {"no chunks", Riff({}), "no format chunk"},
        {"format cut short", shortFmt, "cut short"},
        {"no data", Riff({FmtChunk(Format{})}), "no data chunk"},
        {"data first", Riff({DataChunk(4, 4), FmtChunk(Format{})}), "before its format"},
        {"compressed", Riff({FmtChunk(Format{2, 1, 22050, 2, 16}), DataChunk(4, 4)}), "not PCM"},
        {"no channels", Riff({FmtChunk(Format{1, 0, 22050, 2, 16}), DataChunk(4, 4)}),
         "inconsistent"},
        {"no rate", Riff({FmtChunk(Format{1, 1, 0, 2, 16}), DataChunk(4, 4)}), "inconsistent"},
        {"block align", Riff({FmtChunk(Format{1, 2, 22050, 2, 16}), DataChunk(4, 4)}),
         "inconsistent"},
        {"huge chunk",
         Riff({FmtChunk(Format{}),
               [] {
                   std::vector<std::uint8_t> c;
                   PutTag(c, "junk");
                   Put(c, 0xFFFFFFF0, 4);
                   return c;
               }()}),
         "no data chunk"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseWav(c.bytes, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(Speaker, ANewSoundCutsOffTheOnePlayingAndEndedSoundsAreGone) {
    Speaker speaker;
    EXPECT_FALSE(speaker.Current(1000));
    EXPECT_FALSE(speaker.Start("\\a.wav", 1000, 500));
    ASSERT_TRUE(speaker.Current(1499));
    EXPECT_EQ(speaker.Current(1499)->path, "\\a.wav");
    EXPECT_FALSE(speaker.Current(1500)) << "a sound has ended at its length";
    EXPECT_FALSE(speaker.Current(900)) << "a clock set back before its start has ended it";

    EXPECT_FALSE(speaker.Start("\\b.wav", 2000, 500));
    auto cut = speaker.Start("\\c.wav", 2100, 500);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->path, "\\b.wav");
    EXPECT_EQ(cut->startMs, 2000);
    auto stopped = speaker.Stop(2200);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->path, "\\c.wav");
    EXPECT_FALSE(speaker.Current(2300));
    EXPECT_FALSE(speaker.Stop(2300));
}

}  // namespace
}  // namespace hw::host
