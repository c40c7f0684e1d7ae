// The device protocol's encoding: little-endian integers, length-prefixed text
// and byte strings, and vectors of records. A message type lists its fields once
// (HW_FIELDS); Encode and Decode walk that list, so the host and the platform can
// never disagree on a layout.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace hw::wire {

#define HW_FIELDS(...)         \
    template <class V>         \
    void Fields(V&& v) {       \
        v(__VA_ARGS__);        \
    }                          \
    template <class V>         \
    void Fields(V&& v) const { \
        v(__VA_ARGS__);        \
    }

#define HW_NO_FIELDS    \
    template <class V>  \
    void Fields(V&&) {} \
    template <class V>  \
    void Fields(V&&) const {}

// Limits that keep a hostile peer from making the other side allocate without end.
inline constexpr std::uint32_t kMaxFrame = 4u << 20;
inline constexpr std::uint32_t kMaxItems = 1u << 16;

class Writer {
public:
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    template <class T>
    void Put(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t b = value ? 1 : 0;
            Raw(&b, 1);
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            Raw(&value, sizeof value);  // x86-64 and ARM64 Linux are both little-endian
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string> ||
                             std::is_same_v<T, std::vector<std::uint8_t>>) {
            std::uint32_t n = std::uint32_t(value.size());
            Raw(&n, 4);
            Raw(value.data(), value.size() * sizeof(value[0]));
        } else if constexpr (requires {
                                 value.begin();
                                 value.size();
                             }) {
            std::uint32_t n = std::uint32_t(value.size());
            Raw(&n, 4);
            for (const auto& item : value) Put(item);
        } else {
            value.Fields([this](const auto&... f) { (Put(f), ...); });
        }
    }
    std::vector<std::uint8_t>& Bytes() { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

class Reader {
public:
    Reader(const std::uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return p_ == end_; }

    bool Raw(void* out, size_t n) {
        if (!ok_ || size_t(end_ - p_) < n) return ok_ = false;
        if (n == 0) return true;  // an empty string's data() may be null
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    template <class T>
    void Get(T& value) {
        if (!ok_) return;
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t b = 0;
            Raw(&b, 1);
            value = b != 0;
        } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
            Raw(&value, sizeof value);
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string> ||
                             std::is_same_v<T, std::vector<std::uint8_t>>) {
            std::uint32_t n = 0;
            if (!Raw(&n, 4)) return;
            size_t bytes = size_t(n) * sizeof(typename T::value_type);
            if (n > kMaxFrame || size_t(end_ - p_) < bytes) {
                ok_ = false;
                return;
            }
            value.resize(n);
            Raw(value.data(), bytes);
        } else if constexpr (requires {
                                 value.begin();
                                 value.size();
                                 value.emplace_back();
                             }) {
            std::uint32_t n = 0;
            if (!Raw(&n, 4)) return;
            if (n > kMaxItems) {
                ok_ = false;
                return;
            }
            value.clear();
            for (std::uint32_t i = 0; ok_ && i < n; ++i) Get(value.emplace_back());
        } else {
            value.Fields([this](auto&... f) { (Get(f), ...); });
        }
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    bool ok_ = true;
};

template <class T>
std::vector<std::uint8_t> Encode(const T& message) {
    Writer w;
    w.Put(message);
    return std::move(w.Bytes());
}

// Decodes a whole payload; trailing bytes make it invalid.
template <class T>
std::optional<T> Decode(const std::uint8_t* p, size_t n) {
    Reader r(p, n);
    T message{};
    r.Get(message);
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return message;
}

}  // namespace hw::wire
