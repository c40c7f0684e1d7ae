// Requests to the device host. Every thread has its own connection, opened on
// its first request and closed when the thread ends; the host treats the
// connection as the thread: a mutex it holds is released when it goes, and the
// windows it made belong to it. The host also sends events on it unasked
// (messages posted or sent to the thread's windows); they go to the event sink.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kernel.h"
#include "messages.h"
#include "socket_io.h"
#include "wire.h"

namespace platform {

// Receives every event frame that arrives on this thread's connection.
using EventSink = void (*)(const hw::Frame& frame);
void SetHostEventSink(EventSink sink);

// Runs while a request waits for its reply, after each event that arrived; a
// cross-thread SendMessage answers the messages sent to its own thread there.
using WaitPump = void (*)();

// Sends one encoded request on this thread's connection and waits for its reply
// payload. Returns nothing, with last error ERROR_SERVICE_NOT_ACTIVE, when the
// device host cannot be reached or answers with something that is not the reply.
std::optional<std::vector<std::uint8_t>> CallHostRaw(hw::proto::Op op,
                                                     const std::vector<std::uint8_t>& payload,
                                                     WaitPump pump = nullptr);

template <class Req>
std::optional<typename Req::Reply> CallHost(const Req& request, WaitPump pump = nullptr) {
    auto payload = CallHostRaw(hw::proto::OpOf<Req>::value, hw::wire::Encode(request), pump);
    if (!payload) return std::nullopt;
    auto reply = hw::wire::Decode<typename Req::Reply>(payload->data(), payload->size());
    if (!reply) SetLastError(ERROR_SERVICE_NOT_ACTIVE);
    return reply;
}

// Sends a request that wants no reply.
template <class Req>
bool TellHost(const Req& request);
bool TellHostRaw(hw::proto::Op op, const std::vector<std::uint8_t>& payload);
template <class Req>
bool TellHost(const Req& request) {
    return TellHostRaw(hw::proto::OpOf<Req>::value, hw::wire::Encode(request));
}

// Waits up to `timeoutNs` of real time (negative: for ever) for the host to send
// this thread something; events go to the sink. Connects first when needed.
// Returns false on timeout or when the host cannot be reached.
bool WaitForHostEvent(std::int64_t timeoutNs);

// Opens this thread's connection now when it has none; false without a host.
bool ConnectHost();
// How many events this thread's connection has delivered since it opened.
std::uint64_t HostEventsSeen();
// The host's id of this thread's connection; 0 while it has none.
std::uint64_t HostConnectionId();

// Closes this thread's connection now (the next request opens a new one).
void DisconnectHost();

}  // namespace platform
