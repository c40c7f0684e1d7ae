/*
 * Reads a WAV header from a byte span by walking RIFF chunks from offset 12. It copies the "fmt "
 * fields into a WavInfo as it passes them and finishes at the first "data" chunk, where the format
 * is checked and the duration worked out. Each failure returns nullopt with a reason in `why`, and
 * no chunk size read from the file is used past the bytes actually held.
 */
#include "wav_file.h"

#include <algorithm>
#include <cstring>

namespace hw::host {
namespace {

// Assembles little-endian fields whatever the host's byte order; the caller must make sure four
// bytes can be read at `p`.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// The only format codes a data chunk may follow; any other is refused as not PCM.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes, std::string& why) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    std::uint16_t blockAlign = 0;
    size_t at = 12;
    // A chunk needs its whole 8-byte header; a shorter tail ends the walk.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        std::uint32_t size = Le32(chunk + 4);
        size_t body = at + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Only the 16 basic fields are read, so extension bytes after them are ignored; a
            // later "fmt " chunk overwrites an earlier one.
            if (size < 16 || available < 16) {
                why = "its format chunk is cut short";
                return std::nullopt;
            }
            const std::uint8_t* f = bytes.data() + body;
            info.format = Le16(f);
            info.channels = Le16(f + 2);
            info.sampleRate = Le32(f + 4);
            // The byte rate at offset 8 is skipped; duration comes from the block alignment alone.
            blockAlign = Le16(f + 12);
            info.bitsPerSample = Le16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                why = "its data comes before its format";
                return std::nullopt;
            }
            // Clamped to what is present: a size of 0xFFFFFFFF with 4410 bytes behind it counts as
            // 4410.
            info.dataBytes = std::uint32_t(std::min<size_t>(size, available));
            if (info.format != kPcm && info.format != kFloat && info.format != kExtensible) {
                why = "its sample format " + std::to_string(info.format) + " is not PCM";
                return std::nullopt;
            }
            if (info.channels == 0 || info.sampleRate == 0 || info.bitsPerSample == 0 ||
                info.bitsPerSample > 64 || blockAlign == 0 ||
                blockAlign != info.channels * ((info.bitsPerSample + 7) / 8)) {
                why = "its format chunk is inconsistent";
                return std::nullopt;
            }
            // A trailing partial frame is dropped.
            std::uint64_t frames = info.dataBytes / blockAlign;
            // Rounded up: 8001 frames at 8000 Hz give (8001000 + 7999) / 8000 = 1001 ms.
            info.durationMs =
                std::uint32_t((frames * 1000 + info.sampleRate - 1) / info.sampleRate);
            return info;
        }
        // Chunks are padded to an even length.
        std::uint64_t next = std::uint64_t(body) + size + (size & 1);
        // A chunk that runs past the end stops the walk, so the file is reported as lacking a data
        // or format chunk.
        if (next > bytes.size()) break;
        at = size_t(next);
    }
    why = haveFormat ? "it has no data chunk" : "it has no format chunk";
    return std::nullopt;
}

}  // namespace hw::host
