// Device-wide mutexes. A named mutex is found again by its exact name; an unnamed
// one only through its id. Handles count per process, ownership per connection
// (one connection per thread), so a thread that ends abandons what it held and
// the next waiter gets WAIT_ABANDONED, as the platform promises.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hw::host {

inline constexpr std::uint32_t kWaitObject0 = 0x00000000;
inline constexpr std::uint32_t kWaitAbandoned = 0x00000080;
inline constexpr std::uint32_t kWaitTimeout = 258;

class MutexTable {
public:
    // A wait that has finished and must be answered.
    struct Grant {
        std::uint64_t connection;
        std::uint32_t request;
        std::uint32_t result;
    };

    // Creates the mutex, or opens the existing one of that name (then `existed`
    // is set and `initialOwner` is ignored, as on the platform).
    std::uint64_t Create(const std::u16string& name, std::uint32_t pid, std::uint64_t connection,
                         bool initialOwner, bool& existed);
    // Takes the mutex at once (returns the result) or queues the waiter until
    // `deadlineMono` (returns nothing). `known` is false for an unknown id.
    std::optional<std::uint32_t> Wait(std::uint64_t id, std::uint64_t connection,
                                      std::uint32_t request, std::int64_t deadlineMono,
                                      bool& known);
    // False when the connection does not own the mutex.
    bool Release(std::uint64_t id, std::uint64_t connection, std::vector<Grant>& grants);
    // Drops one handle of `pid`; false for an unknown id.
    bool Close(std::uint64_t id, std::uint32_t pid);

    void ConnectionGone(std::uint64_t connection, std::vector<Grant>& grants);
    void ProcessGone(std::uint32_t pid);
    void Expire(std::int64_t nowMono, std::vector<Grant>& grants);
    std::optional<std::int64_t> NextDeadline() const;
    size_t Count() const { return mutexes_.size(); }

private:
    struct Waiter {
        std::uint64_t connection;
        std::uint32_t request;
        std::int64_t deadline;
    };
    struct Mutex {
        std::u16string name;
        std::uint64_t owner = 0;  // connection, 0 when free
        std::uint32_t recursion = 0;
        bool abandoned = false;                          // the last owner ended without releasing
        std::map<std::uint32_t, std::uint32_t> handles;  // pid -> open handles
        std::deque<Waiter> waiters;
    };

    void HandOver(Mutex& m, std::vector<Grant>& grants);
    void Collect(std::uint64_t id);

    std::map<std::uint64_t, Mutex> mutexes_;
    std::map<std::u16string, std::uint64_t> byName_;
    std::uint64_t next_ = 1;
};

}  // namespace hw::host
