/*
 * Tracks sends in flight between connections, keyed by an id that only grows. Begin records a send
 * with its deadline. Answer removes a send only when the answering connection is its target.
 * Expire and ConnectionGone remove sends that are late or whose connection has closed, and they
 * return those whose sender must still be answered.
 */
#include "send_router.h"

namespace hw::host {

std::uint64_t SendRouter::Begin(std::uint64_t sender, std::uint32_t request, std::uint64_t target,
                                std::int64_t deadlineMono) {
    std::uint64_t id = next_++;
    sends_[id] = Send{id, sender, request, target, deadlineMono};
    return id;
}

std::optional<SendRouter::Send> SendRouter::Answer(std::uint64_t id, std::uint64_t from) {
    auto it = sends_.find(id);
    // An unknown id or an answer from another connection returns nullopt and leaves the send
    // pending.
    if (it == sends_.end() || it->second.target != from) return std::nullopt;
    Send send = it->second;
    sends_.erase(it);
    return send;
}

std::vector<SendRouter::Send> SendRouter::Expire(std::int64_t nowMono) {
    std::vector<Send> late;
    for (auto it = sends_.begin(); it != sends_.end();) {
        // A deadline equal to now already counts as expired.
        if (it->second.deadline <= nowMono) {
            late.push_back(it->second);
            it = sends_.erase(it);
        } else {
            ++it;
        }
    }
    return late;
}

std::vector<SendRouter::Send> SendRouter::ConnectionGone(std::uint64_t connection) {
    std::vector<Send> owed;
    for (auto it = sends_.begin(); it != sends_.end();) {
        // When the sender has gone, no one is left to answer, so the send is simply dropped. When
        // the target has gone, the send is returned as owed, so the sender can be answered.
        if (it->second.sender == connection) {
            it = sends_.erase(it);
        } else if (it->second.target == connection) {
            owed.push_back(it->second);
            it = sends_.erase(it);
        } else {
            ++it;
        }
    }
    return owed;
}

// Linear scan; nullopt when nothing is pending.
std::optional<std::int64_t> SendRouter::NextDeadline() const {
    std::optional<std::int64_t> next;
    for (const auto& [id, send] : sends_)
        if (!next || send.deadline < *next) next = send.deadline;
    return next;
}

}  // namespace hw::host
