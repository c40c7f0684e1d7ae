// A table of the live handles of one kind. A handle is a number the table hands
// out, never the address of its object, so a handle that was released (or was
// never given) is found invalid by looking it up, without reading memory that
// may be gone: programs close a handle twice or use it after closing it, and
// they must get the platform's error for it, not a crash. Numbers grow and are
// never reused within the process, so a stale handle never names a newer object.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace platform {

template <class Handle, class T>
class HandleTable {
public:
    // Handles are `first`, `first + step`, ...: each kind has a range and a
    // spacing of its own, apart from small numbers that mean something else.
    HandleTable(std::uintptr_t first, std::uintptr_t step) : next_(first), step_(step) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    Handle Add(T object) {
        std::lock_guard lock(mutex_);
        std::uintptr_t value = next_;
        next_ += step_;
        objects_.emplace(value, std::move(object));
        return FromValue(value);
    }

    // Runs `use(T&)` on the handle's object under the table's lock; false when
    // the handle is not live. `use` must not call back into this table.
    template <class Use>
    bool With(Handle handle, Use use) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(ValueOf(handle));
        if (it == objects_.end()) return false;
        use(it->second);
        return true;
    }

    // A copy of the handle's object; nullopt when the handle is not live.
    std::optional<T> Find(Handle handle) const {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(ValueOf(handle));
        if (it == objects_.end()) return std::nullopt;
        return it->second;
    }

    bool Contains(Handle handle) const {
        std::lock_guard lock(mutex_);
        return objects_.contains(ValueOf(handle));
    }

    // Ends the handle and hands its object to the caller, who lets it go
    // outside the lock; nullopt when the handle was not live.
    std::optional<T> Take(Handle handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(ValueOf(handle));
        if (it == objects_.end()) return std::nullopt;
        std::optional<T> object(std::move(it->second));
        objects_.erase(it);
        return object;
    }

    // Ends the handle; false when it was not live.
    bool Remove(Handle handle) { return Take(handle).has_value(); }

    // Ends every handle whose object satisfies `match(const T&)`.
    template <class Match>
    void RemoveIf(Match match) {
        std::lock_guard lock(mutex_);
        std::erase_if(objects_, [&](const auto& entry) { return match(entry.second); });
    }

private:
    static std::uintptr_t ValueOf(Handle handle) {
        if constexpr (std::is_pointer_v<Handle>)
            return reinterpret_cast<std::uintptr_t>(handle);
        else
            return std::uintptr_t(handle);
    }
    static Handle FromValue(std::uintptr_t value) {
        if constexpr (std::is_pointer_v<Handle>)
            return reinterpret_cast<Handle>(value);
        else
            return Handle(value);
    }

    mutable std::mutex mutex_;
    std::unordered_map<std::uintptr_t, T> objects_;
    std::uintptr_t next_;
    std::uintptr_t step_;
};

}  // namespace platform
