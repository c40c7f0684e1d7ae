// Requests to the device host. Every thread has its own connection, opened on
// its first request and closed when the thread ends; the host treats the
// connection as the thread (a mutex it holds is released when it goes).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kernel.h"
#include "messages.h"
#include "wire.h"

namespace platform {

// Sends one encoded request on this thread's connection and waits for its reply
// payload. Returns nothing, with last error ERROR_SERVICE_NOT_ACTIVE, when the
// device host cannot be reached or answers with something that is not the reply.
std::optional<std::vector<std::uint8_t>> CallHostRaw(hw::proto::Op op,
                                                     const std::vector<std::uint8_t>& payload);

template <class Req>
std::optional<typename Req::Reply> CallHost(const Req& request) {
    auto payload = CallHostRaw(hw::proto::OpOf<Req>::value, hw::wire::Encode(request));
    if (!payload) return std::nullopt;
    auto reply = hw::wire::Decode<typename Req::Reply>(payload->data(), payload->size());
    if (!reply) SetLastError(ERROR_SERVICE_NOT_ACTIVE);
    return reply;
}

// Closes this thread's connection now (the next request opens a new one).
void DisconnectHost();

}  // namespace platform
