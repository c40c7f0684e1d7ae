// Reading WAV headers for the speaker.
#include "wav_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wav_test_file.h"

namespace hw::host {
namespace {

using namespace wav_test;

// Each case is one format chunk followed by a data chunk that holds exactly what it claims. This
// checks the rounding of the duration and the fields copied through.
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
        // ASSERT stops the loop at the first file refused, printing the parser's reason.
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
    // The LIST chunk declares 3 bytes but carries 4; the fourth is the pad byte the parser must
    // skip to land on the next header.
    for (char ch : {'a', 'b', 'c', '\0'}) list.push_back(std::uint8_t(ch));  // odd size, one pad
    std::string why;
    // The LIST chunk sits both before and after the format chunk, so skipping is checked on both
    // sides of it.
    auto info = ParseWav(Riff({list, FmtChunk(Format{}), list, DataChunk(2205, 2205)}), why);
    ASSERT_TRUE(info) << why;
    // 2205 bytes make 1102 whole frames; (1102000 + 22049) / 22050 rounds up to 50 ms.
    EXPECT_EQ(info->durationMs, 50u);
}

TEST(WavFile, ADataChunkClaimingMoreThanTheFileHoldsCountsWhatIsThere) {
    std::string why;
    // The header claims 0xFFFFFFFF bytes, but only 4410 follow: 2205 frames at 22050 Hz, exactly
    // 100 ms.
    auto info = ParseWav(Riff({FmtChunk(Format{}), DataChunk(0xFFFFFFFF, 4410)}), why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->dataBytes, 4410u);
    EXPECT_EQ(info->durationMs, 100u);
}

TEST(WavFile, MalformedFilesAreRefusedWithAReason) {
    std::vector<std::uint8_t> good = Riff({FmtChunk(Format{}), DataChunk(100, 100)});
    std::vector<std::uint8_t> notWave = good;
    // Replaces the form type at offset 8 and leaves the "RIFF" tag intact.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<std::uint8_t> shortFmt = Riff({FmtChunk(Format{})});
    // Keeps the 12-byte file header, the 8-byte chunk header and only 10 of the 16 format bytes.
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
                   // A size this large points far past the end, so the walk stops after the format
                   // chunk without having seen data.
                   Put(c, 0xFFFFFFF0, 4);
                   return c;
               }()}),
         "no data chunk"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ParseWav(c.bytes, why)) << c.name;
        // Reasons are matched as substrings, so each case names only a telling part of the
        // message.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
}  // namespace hw::host
