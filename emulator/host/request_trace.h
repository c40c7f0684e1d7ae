// The request trace (devicehost --trace): one line per request on stderr, in
// the manner of a window server's request log. A line names the connection (one
// thread of a program) and its program, the request with its arguments kept
// short, and how it was answered, the status by its platform name:
//
//   trace conn 17, pid 4242 \Windows\sysui.exe: RegSetValue(key=-2, name="Lock",
//         type=4, data=<4 bytes>) -> ERROR_SUCCESS
//
// (on one line). A request answered later (SendMessage, WaitProcess, MutexWait)
// shows "-> pending", and its answer gets a line of its own when it goes out; a
// reply without a status shows its fields instead, and a request for which the
// host dropped its client (a second Hello, say) shows "-> dropped".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "wire.h"

namespace hw::host::trace {

// Text longer than this is cut, and so is the whole list of arguments past
// kMaxArguments characters: a trace line stays one screen line or two.
inline constexpr size_t kMaxText = 40;
inline constexpr size_t kMaxArguments = 240;

std::string Quote(std::string_view utf8);
std::string Quote(std::u16string_view text);
// The names of a field list, as HW_FIELDS spells them ("key, name, type").
std::vector<std::string_view> FieldNames(std::string_view list);
// "ERROR_INVALID_PARAMETER", or "error 1234" for a number without a name.
std::string StatusText(std::uint32_t status);
std::string Shorten(std::string text, size_t max);
std::string Number(double value);  // as printf's %g
// "1 item", "3 items".
std::string Count(size_t n, std::string_view what);

template <class T>
std::string Value(const T& value);

// "name=value, name=value" for every listed field of `message`.
template <class T>
std::string Fields(const T& message) {
    std::vector<std::string_view> names = FieldNames(T::kFieldNames);
    std::string out;
    size_t i = 0;
    message.Fields([&](const auto&... field) {
        ((out +=
          (i ? ", " : "") + std::string(i < names.size() ? names[i] : "?") + "=" + Value(field),
          ++i),
         ...);
    });
    return out;
}

template <class T>
std::string Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(std::underlying_type_t<T>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Number(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>) {
        return Quote(value);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        return "<" + Count(value.size(), "byte") + ">";
    } else if constexpr (requires { value.size(); }) {
        return "[" + Count(value.size(), "item") + "]";
    } else {
        return "{" + Fields(value) + "}";
    }
}

// A request as the trace shows it: "RegSetValue(key=-2, name="Lock", ...)".
template <class Request>
std::string Call(std::string_view name, const Request& request) {
    return std::string(name) + "(" + Shorten(Fields(request), kMaxArguments) + ")";
}

// How a reply answers: its status by name, or its fields when it has no status.
template <class Reply>
std::string Outcome(const Reply& reply) {
    if constexpr (requires { std::uint32_t(reply.status); })
        return StatusText(reply.status);
    else
        return Shorten(Fields(reply), kMaxArguments);
}

// Writes one trace line to stderr: what `who` (the program) asked on `connection`.
void Write(std::uint64_t connection, std::string_view who, std::string_view what);

}  // namespace hw::host::trace
