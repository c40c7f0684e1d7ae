/*
 * Keeps the device's mutexes in an id-keyed map, with a second map from name to id for the named
 * ones. Create, Wait, Release and Close act on one mutex for a request, while ConnectionGone and
 * ProcessGone sweep all of them when a thread's connection or a process ends. Waits that finish
 * later (a hand-over, an abandonment, a timeout) are appended to the caller's grants vector for it
 * to answer. NextDeadline tells the caller when Expire is next due. Collect runs after releases,
 * closes and the sweeps, and removes a mutex, and its name, once no handle, owner or waiter
 * remains.
 */
#include "mutex_table.h"

#include <algorithm>

namespace hw::host {

std::uint64_t MutexTable::Create(const std::u16string& name, std::uint32_t pid,
                                 std::uint64_t connection, bool initialOwner, bool& existed) {
    existed = false;
    // An empty name never matches, so each unnamed Create makes a new id; opening by name adds a
    // handle for pid but leaves owner and recursion alone.
    if (!name.empty()) {
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            existed = true;
            mutexes_[it->second].handles[pid]++;
            return it->second;
        }
    }
    // Ids come from a counter starting at 1 and are never reused.
    std::uint64_t id = next_++;
    Mutex& m = mutexes_[id];
    m.name = name;
    m.handles[pid] = 1;
    if (initialOwner) {
        m.owner = connection;
        m.recursion = 1;
    }
    if (!name.empty()) byName_[name] = id;
    return id;
}

std::optional<std::uint32_t> MutexTable::Wait(std::uint64_t id, std::uint64_t connection,
                                              std::uint32_t request, std::int64_t deadlineMono,
                                              bool& known) {
    auto it = mutexes_.find(id);
    known = it != mutexes_.end();
    if (!known) return std::nullopt;
    Mutex& m = it->second;
    // A free mutex, or one the caller already owns, is taken at once. Recursion counts nested
    // takes: an initial owner that waits once more has recursion 2 and must release twice.
    if (m.owner == 0 || m.owner == connection) {
        std::uint32_t result = m.abandoned ? kWaitAbandoned : kWaitObject0;
        m.abandoned = false;
        m.owner = connection;
        m.recursion++;
        return result;
    }
    if (deadlineMono <= 0) return kWaitTimeout;  // a zero timeout only tests
    // Waiters queue in arrival order; HandOver serves the front one, and Expire answers those
    // whose deadline passes.
    m.waiters.push_back({connection, request, deadlineMono});
    return std::nullopt;
}

bool MutexTable::Release(std::uint64_t id, std::uint64_t connection, std::vector<Grant>& grants) {
    auto it = mutexes_.find(id);
    if (it == mutexes_.end() || it->second.owner != connection) return false;
    Mutex& m = it->second;
    // Only the last of nested releases frees the mutex and passes it on.
    if (--m.recursion == 0) {
        m.owner = 0;
        HandOver(m, grants);
    }
    Collect(id);
    return true;
}

void MutexTable::HandOver(Mutex& m, std::vector<Grant>& grants) {
    if (m.owner != 0 || m.waiters.empty()) return;
    Waiter w = m.waiters.front();
    m.waiters.pop_front();
    m.owner = w.connection;
    m.recursion = 1;
    // The abandoned state is reported to this one waiter only and then cleared.
    grants.push_back({w.connection, w.request, m.abandoned ? kWaitAbandoned : kWaitObject0});
    m.abandoned = false;
}

bool MutexTable::Close(std::uint64_t id, std::uint32_t pid) {
    auto it = mutexes_.find(id);
    if (it == mutexes_.end()) return false;
    auto h = it->second.handles.find(pid);
    if (h == it->second.handles.end()) return false;
    if (--h->second == 0) it->second.handles.erase(h);
    Collect(id);
    return true;
}

void MutexTable::ConnectionGone(std::uint64_t connection, std::vector<Grant>& grants) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, m] : mutexes_) {
        // The gone connection's waiters are dropped first, so that HandOver below cannot give the
        // mutex back to it.
        std::erase_if(m.waiters, [&](const Waiter& w) { return w.connection == connection; });
        if (m.owner == connection) {
            m.owner = 0;
            m.recursion = 0;
            m.abandoned = true;
            HandOver(m, grants);
        }
        ids.push_back(id);
    }
    // Collect may erase from mutexes_, so it runs only after the loop over the map has ended.
    for (std::uint64_t id : ids) Collect(id);
}

void MutexTable::ProcessGone(std::uint32_t pid) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, m] : mutexes_) {
        m.handles.erase(pid);
        ids.push_back(id);
    }
    for (std::uint64_t id : ids) Collect(id);
}

void MutexTable::Expire(std::int64_t nowMono, std::vector<Grant>& grants) {
    for (auto& [id, m] : mutexes_) {
        for (auto w = m.waiters.begin(); w != m.waiters.end();) {
            // A timed-out waiter is answered with kWaitTimeout; the mutex keeps its owner.
            if (w->deadline <= nowMono) {
                grants.push_back({w->connection, w->request, kWaitTimeout});
                w = m.waiters.erase(w);
            } else {
                ++w;
            }
        }
    }
}

// Returns nothing when no one waits, so the caller has no Expire to schedule.
std::optional<std::int64_t> MutexTable::NextDeadline() const {
    std::optional<std::int64_t> next;
    for (const auto& [id, m] : mutexes_)
        for (const Waiter& w : m.waiters)
            if (!next || w.deadline < *next) next = w.deadline;
    return next;
}

// A mutex goes when no process holds a handle to it and nobody owns or awaits it.
void MutexTable::Collect(std::uint64_t id) {
    auto it = mutexes_.find(id);
    if (it == mutexes_.end()) return;
    const Mutex& m = it->second;
    if (!m.handles.empty() || m.owner != 0 || !m.waiters.empty()) return;
    if (!m.name.empty()) byName_.erase(m.name);
    mutexes_.erase(it);
}

}  // namespace hw::host
