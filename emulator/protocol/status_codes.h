// The platform's error codes that travel in the device protocol's replies: what
// the host answers with, what the registry store and the resolution of device
// paths report. Neither side of the protocol sees the platform's headers, so
// the numbers live here, once, with their names for the request trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hw {

inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kInvalidFunction = 1;
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kInvalidHandle = 6;
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kInvalidData = 13;
inline constexpr std::uint32_t kGenFailure = 31;
inline constexpr std::uint32_t kNotSupported = 50;
inline constexpr std::uint32_t kInvalidPassword = 86;
inline constexpr std::uint32_t kInvalidParameter = 87;
inline constexpr std::uint32_t kInvalidName = 123;
inline constexpr std::uint32_t kBusy = 170;
inline constexpr std::uint32_t kBadExeFormat = 193;
inline constexpr std::uint32_t kFilenameTooLong = 206;
inline constexpr std::uint32_t kNoMoreItems = 259;
inline constexpr std::uint32_t kNotOwner = 288;
inline constexpr std::uint32_t kRegistryIoFailed = 1016;  // the database failed under us
inline constexpr std::uint32_t kKeyDeleted = 1018;
inline constexpr std::uint32_t kNotFound = 1168;
inline constexpr std::uint32_t kInvalidWindow = 1400;
inline constexpr std::uint32_t kHotKeyAlreadyRegistered = 1409;
inline constexpr std::uint32_t kTimeout = 1460;

// The platform's name of one of the codes above, such as
// "ERROR_INVALID_PARAMETER" (0 is "ERROR_SUCCESS"); nothing for another number.
std::optional<std::string_view> StatusName(std::uint32_t status);

}  // namespace hw
