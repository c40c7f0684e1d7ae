// The clock's warp: what the host knows of the threads of device programs while
// it runs the clock ahead, and when it gives up on a program that stays busy.
//
// A thread tells the host before it blocks (ThreadIdle): it waits until its
// deadline on the tick count, or for ever, having read so many events from its
// connection. The host counts the events it sends each connection, so an idle
// report that crossed an event on the way is seen as stale: the thread has an
// event to read and is busy. A thread whose deadline has come is busy too; it
// is waking. Everything else the host decides itself (see handlers_warp.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace hw::host {

class TimeWarp {
public:
    struct Waiter {
        std::uint64_t connection = 0;
        std::uint32_t request = 0;
    };

    bool Active() const { return active_; }
    std::int64_t UntilNs() const { return untilNs_; }
    // Starts a warp to device time `untilNs` for the request that waits for its
    // end. Every thread is busy until it reports again.
    void Begin(std::int64_t untilNs, Waiter waiter, std::int64_t busyLimitNs, std::int64_t nowMono);
    // The connection of the request that waits for the warp's end.
    std::uint64_t WaiterConnection() const { return waiter_.connection; }
    // Ends the warp; returns the request to answer.
    Waiter End();
    // The clock jumped once more; how often it did since the warp began.
    void Jumped() { ++jumps_; }
    std::uint32_t Jumps() const { return jumps_; }

    // The events sent to each connection are counted whether or not the clock
    // warps: the threads count what they read all the time.
    void EventSent(std::uint64_t connection) { threads_[connection].eventsSent++; }
    void Idle(std::uint64_t connection, std::int64_t deadlineTickNs, std::uint64_t eventsSeen,
              std::uint64_t waitsFor = 0);
    void Forget(std::uint64_t connection) { threads_.erase(connection); }

    // Whether the thread on `connection` is blocked at tick `nowTick`.
    bool IsIdle(std::uint64_t connection, std::int64_t nowTick) const;
    // The deadline (tick ns) of an idle thread; nothing for none.
    std::optional<std::int64_t> Deadline(std::uint64_t connection) const;
    // The connection of the thread whose end an idle thread waits for; 0 for none.
    std::uint64_t WaitsFor(std::uint64_t connection) const;

    // Every program was idle at `nowMono`; the busy limit counts from there.
    void AllIdle(std::int64_t nowMono) { lastIdleMono_ = nowMono; }
    // The host monotonic time at which a busy program makes the warp give up.
    std::optional<std::int64_t> GiveUpAt() const;
    std::int64_t BusyLimitNs() const { return busyLimitNs_; }

private:
    struct Thread {
        std::uint64_t eventsSent = 0;
        std::uint64_t eventsSeen = 0;
        bool idle = false;
        std::int64_t deadlineTickNs = -1;
        std::uint64_t waitsFor = 0;
    };
    std::unordered_map<std::uint64_t, Thread> threads_;
    bool active_ = false;
    std::int64_t untilNs_ = 0;
    Waiter waiter_;
    std::int64_t busyLimitNs_ = 0;
    std::int64_t lastIdleMono_ = 0;
    std::uint32_t jumps_ = 0;
};

// The device time a warp may jump to from `nowNs`: the earliest of `untilNs`
// and everything due (device ns). Nothing when that is not ahead of now.
std::optional<std::int64_t> JumpTarget(std::int64_t nowNs, std::int64_t untilNs,
                                       const std::vector<std::optional<std::int64_t>>& dues);

}  // namespace hw::host
