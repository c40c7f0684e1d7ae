// WAV files as the device's speaker plays them: a RIFF "WAVE" file with a
// "fmt " chunk describing PCM (or IEEE float) samples and a "data" chunk.
// The speaker needs the format only to know how long a sound lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hw::host {

struct WavInfo {
    std::uint16_t format = 0;  // 1 PCM, 3 IEEE float, 0xFFFE extensible
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataBytes = 0;   // the sample bytes actually present
    std::uint32_t durationMs = 0;  // rounded up
};

// Reads the header of a WAV file held in `bytes`. A data chunk that claims more
// than the file holds (as a writer that streamed may leave it) counts for what
// is there. Returns nullopt with `why` set when it is no WAV file the speaker
// can play.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes, std::string& why);

}  // namespace hw::host
