// The device protocol's encoding: little-endian integers, length-prefixed text
// and byte strings, and vectors of records. A message type lists its fields once
// (HW_FIELDS); Encode and Decode walk that list, so the host and the platform can
// never disagree on a layout, and the build fails when the list leaves out a member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hw::wire {

// A message type lists its members once, in order. The list also gives the
// members' names, for the host's request trace, and Fields hands back what the
// visitor returns, which lets the check below count the list at compile time.
#define HW_FIELDS(...)                                            \
    static constexpr std::string_view kFieldNames = #__VA_ARGS__; \
    template <class V>                                            \
    decltype(auto) Fields(V&& v) {                                \
        return v(__VA_ARGS__);                                    \
    }                                                             \
    template <class V>                                            \
    decltype(auto) Fields(V&& v) const {                          \
        return v(__VA_ARGS__);                                    \
    }

#define HW_NO_FIELDS                                    \
    static constexpr std::string_view kFieldNames = ""; \
    template <class V>                                  \
    decltype(auto) Fields(V&& v) {                      \
        return v();                                     \
    }                                                   \
    template <class V>                                  \
    decltype(auto) Fields(V&& v) const {                \
        return v();                                     \
    }

// The compile-time check that a field list names every member: the number of
// fields listed must equal the number of members the type has. A member added
// to a message but not to its list would otherwise never travel, silently.
namespace detail {

// Stands for any member in an aggregate initialisation; never evaluated.
struct AnyMember {
    template <class T>
    constexpr operator T&() const&& noexcept;
};

template <class T, std::size_t... I>
constexpr bool InitializableWith(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyMember{})...};
    };
}

// An aggregate takes as many initialisers as it has members, and no more.
template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount() {
    if constexpr (InitializableWith<T>(std::make_index_sequence<N + 1>{}))
        return MemberCount<T, N + 1>();
    else
        return N;
}

struct CountListed {
    template <class... F>
    constexpr std::integral_constant<std::size_t, sizeof...(F)> operator()(const F&...) const {
        return {};
    }
};

}  // namespace detail

template <class T>
constexpr std::size_t ListedFieldCount() {
    return decltype(std::declval<const T&>().Fields(detail::CountListed{}))::value;
}

template <class T>
constexpr bool ListsEveryMember() {
    return std::is_aggregate_v<T> && ListedFieldCount<T>() == detail::MemberCount<T>();
}

// Limits that keep a hostile peer from making the other side allocate without
// end.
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
            Raw(&value,
                sizeof value);  // x86-64 and ARM64 Linux are both little-endian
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
            static_assert(ListsEveryMember<T>(),
                          "a member of this message is missing from its HW_FIELDS list");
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
            static_assert(ListsEveryMember<T>(),
                          "a member of this message is missing from its HW_FIELDS list");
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
