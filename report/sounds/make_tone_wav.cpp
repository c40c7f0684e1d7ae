// A build tool: synthesises the announcer's non-spoken sounds as WAV files.
//
//   make_tone_wav bell OUT.wav    a struck bell, rung once per hour in bell mode
//   make_tone_wav chime OUT.wav   a two-note chime, the default prelude
//
// 16-bit mono PCM at 22050 Hz, the format of the recorded voice, so that one
// announcement's sounds all share one format.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Partial {
    double ratio;  // of the fundamental
    double level;
    double decay;  // per second
};

// Adds a struck tone: inharmonic partials that die away at their own speeds.
void Strike(std::vector<double>& out, double start, double fundamental,
            const std::vector<Partial>& partials, double seconds) {
    size_t first = size_t(start * kRate);
    size_t count = size_t(seconds * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double attack = std::min(1.0, t / 0.004);  // no click at the onset
        double sample = 0;
        for (const Partial& p : partials)
            sample +=
                p.level * std::exp(-p.decay * t) * std::sin(2 * kPi * fundamental * p.ratio * t);
        out[first + i] += attack * sample;
    }
}

void PutLe(std::ofstream& f, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::string& path, const std::vector<double>& samples) {
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    double gain = peak > 0 ? 0.8 * 32767 / peak : 0;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    PutLe(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    PutLe(f, 16, 4);         // fmt chunk size
    PutLe(f, 1, 2);          // PCM
    PutLe(f, 1, 2);          // mono
    PutLe(f, kRate, 4);      // samples per second
    PutLe(f, kRate * 2, 4);  // bytes per second
    PutLe(f, 2, 2);          // block align
    PutLe(f, 16, 2);         // bits per sample
    f.write("data", 4);
    PutLe(f, dataBytes, 4);
    for (double s : samples) PutLe(f, std::uint32_t(std::int16_t(std::lround(s * gain))), 2);
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_tone_wav bell|chime OUT.wav\n");
        return 2;
    }
    std::string kind = argv[1];
    std::vector<double> samples;
    if (kind == "bell") {
        // The partials of a church bell: hum, prime, tierce, quint, nominal.
        std::vector<Partial> bell{{0.5, 0.6, 1.2},  {1.0, 1.0, 2.0}, {1.2, 0.5, 2.8},
                                  {1.5, 0.35, 3.5}, {2.0, 0.4, 4.0}, {2.74, 0.2, 6.0}};
        Strike(samples, 0.0, 523.25, bell, 1.6);
    } else if (kind == "chime") {
        std::vector<Partial> chime{{1.0, 1.0, 3.0}, {2.0, 0.3, 5.0}, {3.0, 0.1, 8.0}};
        Strike(samples, 0.0, 659.25, chime, 0.9);
        Strike(samples, 0.35, 523.25, chime, 0.9);
    } else {
        std::fprintf(stderr, "make_tone_wav: unknown sound '%s'; use bell or chime\n", argv[1]);
        return 2;
    }
    if (!WriteWav(argv[2], samples)) {
        std::fprintf(stderr, "make_tone_wav: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
