// WAV files made up for the tests of the speaker: a RIFF "WAVE" file built
// from its chunks.
#pragma once

#include <cstdint>
#include <vector>

namespace hw::host::wav_test {

// Writes the low `bytes` bytes of `value`, least significant first.
inline void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Copies exactly four characters and no terminator.
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// The defaults describe mono 16-bit PCM at 22050 Hz. Fields are written as given, so a test can
// make blockAlign disagree with channels and bits.
struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
};

inline std::vector<std::uint8_t> FmtChunk(const Format& f) {
    std::vector<std::uint8_t> c;
    PutTag(c, "fmt ");
    Put(c, 16, 4);
    Put(c, f.tag, 2);
    Put(c, f.channels, 2);
    Put(c, f.rate, 4);
    // The byte rate is derived from rate and blockAlign; ParseWav skips this field.
    Put(c, f.rate * f.blockAlign, 4);
    Put(c, f.blockAlign, 2);
    Put(c, f.bits, 2);
    return c;
}

// The header may claim more than the zero bytes that follow, and no pad byte is added after an odd
// count.
inline std::vector<std::uint8_t> DataChunk(std::uint32_t claimed, std::uint32_t present) {
    std::vector<std::uint8_t> c;
    PutTag(c, "data");
    Put(c, claimed, 4);
    for (std::uint32_t i = 0; i < present; ++i) c.push_back(0);
    return c;
}

inline std::vector<std::uint8_t> Riff(const std::vector<std::vector<std::uint8_t>>& chunks) {
    // The RIFF size counts the "WAVE" tag plus every chunk.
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

// A mono 16-bit PCM file at 22050 Hz that lasts `durationMs`.
inline std::vector<std::uint8_t> WavOfLength(std::uint32_t durationMs) {
    // Integer arithmetic: 1000 ms gives 44100 bytes, and a fraction of a byte is truncated.
    std::uint32_t bytes = 22050 * 2 * durationMs / 1000;
    return Riff({FmtChunk(Format{}), DataChunk(bytes, bytes)});
}

}  // namespace hw::host::wav_test
