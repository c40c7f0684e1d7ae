// Order statistics over measured samples, and the line format the summary in
// scripts/bench.sh reads: "result NAME VALUE UNIT".
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace hw::bench {

// The q-quantile (0..1) of `samples` by the nearest-rank method; 0 when empty.
inline double Quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = size_t(q * double(samples.size()) + 0.999999);
    rank = std::clamp<size_t>(rank, 1, samples.size());
    return samples[rank - 1];
}

inline double Median(const std::vector<double>& samples) {
    if (samples.empty()) return 0;
    std::vector<double> s = samples;
    std::sort(s.begin(), s.end());
    size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

inline double Max(const std::vector<double>& samples) {
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

inline void Result(const char* name, double value, const char* unit) {
    std::printf("result %s %.6g %s\n", name, value, unit);
}

}  // namespace hw::bench
