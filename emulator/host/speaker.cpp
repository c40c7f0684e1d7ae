#include "speaker.h"

namespace hw::host {

std::optional<Speaker::Playing> Speaker::Current(std::int64_t nowMs) const {
    // A clock set back to before the sound began has ended it.
    if (nowMs >= untilMs_ || nowMs < current_.startMs) return std::nullopt;
    return current_;
}

std::optional<Speaker::Playing> Speaker::Start(std::string path, std::int64_t nowMs,
                                               std::uint32_t durationMs) {
    std::optional<Playing> cut = Current(nowMs);
    current_ = Playing{std::move(path), nowMs};
    untilMs_ = nowMs + durationMs;
    return cut;
}

std::optional<Speaker::Playing> Speaker::Stop(std::int64_t nowMs) {
    std::optional<Playing> stopped = Current(nowMs);
    untilMs_ = 0;
    return stopped;
}

}  // namespace hw::host
