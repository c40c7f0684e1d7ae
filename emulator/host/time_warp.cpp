/*
 * Keeps the host's bookkeeping for a clock warp, with one Thread record per connection. EventSent
 * and Idle update a record, and IsIdle, Deadline and WaitsFor read it. Begin clears every idle
 * flag, so only reports made after it count. GiveUpAt measures the busy limit from the last
 * AllIdle. JumpTarget picks the earliest due time that is no later than the warp's end.
 */
#include "time_warp.h"

#include <algorithm>
#include <utility>

namespace hw::host {

void TimeWarp::Begin(std::int64_t untilNs, Waiter waiter, std::int64_t busyLimitNs,
                     std::int64_t nowMono) {
    active_ = true;
    untilNs_ = untilNs;
    waiter_ = waiter;
    busyLimitNs_ = busyLimitNs;
    lastIdleMono_ = nowMono;
    jumps_ = 0;
    // Reports from an earlier warp are old news: a thread may have woken since
    // without a word, as threads do while the clock does not warp.
    for (auto& [id, t] : threads_) t.idle = false;
}

TimeWarp::Waiter TimeWarp::End() {
    active_ = false;
    // std::exchange returns the stored waiter and resets it, so WaiterConnection reads 0 after
    // End.
    return std::exchange(waiter_, Waiter{});
}

void TimeWarp::Idle(std::uint64_t connection, std::int64_t deadlineTickNs, std::uint64_t eventsSeen,
                    std::uint64_t waitsFor) {
    // operator[] creates a record for a new connection, and any eventsSent already counted is
    // kept.
    Thread& t = threads_[connection];
    t.idle = true;
    t.deadlineTickNs = deadlineTickNs;
    t.eventsSeen = eventsSeen;
    t.waitsFor = waitsFor;
}

std::uint64_t TimeWarp::WaitsFor(std::uint64_t connection) const {
    auto it = threads_.find(connection);
    return it == threads_.end() || !it->second.idle ? 0 : it->second.waitsFor;
}

bool TimeWarp::IsIdle(std::uint64_t connection, std::int64_t nowTick) const {
    auto it = threads_.find(connection);
    if (it == threads_.end()) return false;
    const Thread& t = it->second;
    // A report that saw 2 of 3 sent events is busy, and so is a deadline equal to nowTick. Only a
    // deadline strictly after nowTick, or -1, leaves the thread idle.
    return t.idle && t.eventsSeen == t.eventsSent &&
           (t.deadlineTickNs < 0 || t.deadlineTickNs > nowTick);
}

std::optional<std::int64_t> TimeWarp::Deadline(std::uint64_t connection) const {
    auto it = threads_.find(connection);
    if (it == threads_.end() || !it->second.idle || it->second.deadlineTickNs < 0)
        return std::nullopt;
    return it->second.deadlineTickNs;
}

std::optional<std::int64_t> TimeWarp::GiveUpAt() const {
    if (!active_) return std::nullopt;
    return lastIdleMono_ + busyLimitNs_;
}

std::optional<std::int64_t> JumpTarget(std::int64_t nowNs, std::int64_t untilNs,
                                       const std::vector<std::optional<std::int64_t>>& dues) {
    std::int64_t target = untilNs;
    for (const auto& due : dues)
        if (due) target = std::min(target, *due);
    // Example: with now 100, end 500 and dues {300, 200}, the target is 200. A due of 100 or 50
    // yields nothing.
    if (target <= nowNs) return std::nullopt;
    return target;
}

}  // namespace hw::host
