// SendMessageW between threads. A send to another thread's window waits in the
// host until the thread that owns the window answers, its time runs out, or
// that thread goes; the sender hears the outcome exactly once. This class keeps
// the sends that wait and decides who is answered; the host sends the answers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace hw::host {

class SendRouter {
public:
    struct Send {
        std::uint64_t id = 0;
        std::uint64_t sender = 0;  // the connection that waits for the answer
        std::uint32_t request = 0;
        std::uint64_t target = 0;   // the connection that owes the answer
        std::int64_t deadline = 0;  // host monotonic ns
    };

    // A send from `sender` (its request id `request`) to the thread of
    // connection `target`, answered by `deadlineMono` at the latest; returns
    // its id, which the target's answer carries.
    std::uint64_t Begin(std::uint64_t sender, std::uint32_t request, std::uint64_t target,
                        std::int64_t deadlineMono);
    // The send `id` answered by connection `from`; nothing when no such send
    // waits, or when `from` is not the thread that was asked.
    std::optional<Send> Answer(std::uint64_t id, std::uint64_t from);
    // The sends whose time is up at `nowMono`, oldest first; they wait no more.
    std::vector<Send> Expire(std::int64_t nowMono);
    // A connection went: its own sends vanish (nobody is left to hear them),
    // and the sends it owed are returned, oldest first, to be failed.
    std::vector<Send> ConnectionGone(std::uint64_t connection);
    // The earliest deadline of a waiting send.
    std::optional<std::int64_t> NextDeadline() const;
    size_t Count() const { return sends_.size(); }

private:
    std::map<std::uint64_t, Send> sends_;
    std::uint64_t next_ = 1;
};

}  // namespace hw::host
