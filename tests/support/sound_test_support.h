// Helpers for the tests of the speaker: WAV files of a chosen length in the
// device's file system, and the sounds the event log says were played.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "event_log.h"

namespace hw::test {

// Writes a silent 8 kHz mono 8-bit WAV file of `ms` milliseconds at `devicePath`
// below the device root `root`.
inline void WriteWav(const std::filesystem::path& root, const std::string& devicePath, int ms) {
    std::string relative = devicePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    std::filesystem::path file = root / relative.substr(1);
    std::filesystem::create_directories(file.parent_path());
    std::uint32_t samples = std::uint32_t(ms) * 8;
    auto le = [](std::ofstream& f, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xFF));
    };
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write("RIFF", 4);
    le(f, 36 + samples, 4);
    f.write("WAVEfmt ", 8);
    le(f, 16, 4);
    le(f, 1, 2);     // PCM
    le(f, 1, 2);     // mono
    le(f, 8000, 4);  // samples per second
    le(f, 8000, 4);  // bytes per second
    le(f, 1, 2);     // block align
    le(f, 8, 2);     // bits per sample
    f.write("data", 4);
    le(f, samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) f.put(char(0x80));
}

// One "sound.play" entry taken apart: the device path between the quotes, the
// length, the volume and how it was played.
struct PlayedSound {
    std::string path;
    int ms = -1;
    std::string volume;
    std::string mode;
    std::int64_t deviceTimeMs = 0;
};

// Parses a "sound.play" text: "PATH" N ms, volume 0xVVVVVVVV, sync|async, by ...
inline bool ParsePlayed(const std::string& text, PlayedSound& out) {
    if (text.empty() || text[0] != '"') return false;
    size_t close = text.find('"', 1);
    if (close == std::string::npos) return false;
    out.path = text.substr(1, close - 1);
    char volume[16] = {}, mode[8] = {};
    int ms = -1;
    if (std::sscanf(text.c_str() + close + 1, " %d ms, volume %10[0-9A-Fx], %5[a-z], by ", &ms,
                    volume, mode) != 3)
        return false;
    out.ms = ms;
    out.volume = volume;
    out.mode = mode;
    return true;
}

// The sounds played, in order, from the log entries after id `afterId`.
inline std::vector<PlayedSound> PlayedSounds(const std::vector<host::EventLog::Entry>& log,
                                             std::int64_t afterId = 0) {
    std::vector<PlayedSound> out;
    for (const auto& e : log) {
        if (e.id <= afterId || e.kind != "sound.play") continue;
        PlayedSound s;
        if (!ParsePlayed(e.text, s)) s.path = "unparsed: " + e.text;
        s.deviceTimeMs = e.deviceTimeMs;
        out.push_back(s);
    }
    return out;
}

inline std::vector<std::string> PlayedPaths(const std::vector<host::EventLog::Entry>& log,
                                            std::int64_t afterId = 0) {
    std::vector<std::string> out;
    for (const PlayedSound& s : PlayedSounds(log, afterId)) out.push_back(s.path);
    return out;
}

}  // namespace hw::test
