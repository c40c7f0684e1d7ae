#include "host_call.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "device_env.h"
#include "utf.h"

namespace platform {
namespace {

std::atomic<EventSink> g_sink{nullptr};

struct ThreadConnection {
    int fd = -1;
    std::uint32_t nextId = 1;
    // Events read from this connection; the host counts what it sent.
    std::uint64_t eventsSeen = 0;
    // The host's id of this connection, from its answer to the greeting.
    std::uint64_t id = 0;
    // Replies that arrived while a nested request (made from inside a pump) was
    // waiting for its own.
    std::map<std::uint32_t, hw::Frame> early;
    ~ThreadConnection() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        eventsSeen = 0;
        id = 0;
        early.clear();
    }
};

thread_local ThreadConnection t_connection;

// A connection the host has closed (it stopped or restarted) reads as end of
// stream; then we connect afresh rather than talk into a dead socket.
bool StillOpen(int fd) {
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

void Deliver(ThreadConnection& c, const hw::Frame& frame) {
    c.eventsSeen++;
    if (EventSink sink = g_sink.load()) sink(frame);
}

bool Send(ThreadConnection& c, hw::proto::Op op, std::uint32_t id,
          const std::vector<std::uint8_t>& payload) {
    hw::proto::FrameHeader header{std::uint32_t(payload.size()), std::uint16_t(op),
                                  std::uint16_t(hw::proto::FrameKind::Request), id};
    return hw::SendFrame(c.fd, header, payload);
}

// Reads frames until the reply to `id` has come; events on the way go to the
// sink (and the pump runs after each), replies to other requests are kept.
bool AwaitReply(ThreadConnection& c, hw::proto::Op op, std::uint32_t id, hw::Frame& reply,
                WaitPump pump) {
    for (;;) {
        if (auto it = c.early.find(id); it != c.early.end()) {
            reply = std::move(it->second);
            c.early.erase(it);
            return reply.header.op == std::uint16_t(op);
        }
        hw::Frame frame;
        if (!hw::RecvFrame(c.fd, frame)) return false;
        if (frame.header.kind == std::uint16_t(hw::proto::FrameKind::Event)) {
            Deliver(c, frame);
            if (pump) pump();
            continue;
        }
        if (frame.header.kind != std::uint16_t(hw::proto::FrameKind::Reply)) return false;
        if (frame.header.id == id) {
            reply = std::move(frame);
            return reply.header.op == std::uint16_t(op);
        }
        c.early.emplace(frame.header.id, std::move(frame));
    }
}

bool Connect(ThreadConnection& c) {
    const DeviceEnv* device = Device();
    if (!device) return false;
    c.fd = hw::ConnectUnix(device->layout.Socket());
    if (c.fd < 0) return false;
    hw::proto::Hello hello{hw::proto::kProtocolVersion, std::uint32_t(::getpid()),
                           ToUtf8(device->programPath)};
    hw::Frame reply;
    std::uint32_t id = c.nextId++;
    if (!Send(c, hw::proto::Op::Hello, id, hw::wire::Encode(hello)) ||
        !AwaitReply(c, hw::proto::Op::Hello, id, reply, nullptr)) {
        c.Close();
        return false;
    }
    if (auto r =
            hw::wire::Decode<hw::proto::Hello::Reply>(reply.payload.data(), reply.payload.size()))
        c.id = r->connection;
    return true;
}

bool Ready(ThreadConnection& c) {
    if (c.fd >= 0 && !StillOpen(c.fd)) c.Close();
    if (c.fd < 0 && !Connect(c)) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return false;
    }
    return true;
}

}  // namespace

void SetHostEventSink(EventSink sink) {
    g_sink = sink;
}

std::optional<std::vector<std::uint8_t>> CallHostRaw(hw::proto::Op op,
                                                     const std::vector<std::uint8_t>& payload,
                                                     WaitPump pump) {
    ThreadConnection& c = t_connection;
    if (!Ready(c)) return std::nullopt;
    std::uint32_t id = c.nextId++;
    if (c.nextId == 0) c.nextId = 1;  // id 0 means "no reply wanted"
    hw::Frame reply;
    if (!Send(c, op, id, payload) || !AwaitReply(c, op, id, reply, pump)) {
        c.Close();
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return std::nullopt;
    }
    return std::move(reply.payload);
}

bool TellHostRaw(hw::proto::Op op, const std::vector<std::uint8_t>& payload) {
    ThreadConnection& c = t_connection;
    if (!Ready(c)) return false;
    if (!Send(c, op, 0, payload)) {
        c.Close();
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return false;
    }
    return true;
}

bool WaitForHostEvent(std::int64_t timeoutNs) {
    ThreadConnection& c = t_connection;
    if (!Ready(c)) return false;
    pollfd p{c.fd, POLLIN, 0};
    int ms = timeoutNs < 0 ? -1 : int((timeoutNs + 999999) / 1000000);
    int n = ::poll(&p, 1, ms);
    if (n <= 0) return false;
    hw::Frame frame;
    if (!hw::RecvFrame(c.fd, frame)) {
        c.Close();
        return false;
    }
    if (frame.header.kind == std::uint16_t(hw::proto::FrameKind::Event)) Deliver(c, frame);
    return true;
}

bool ConnectHost() {
    return Ready(t_connection);
}

std::uint64_t HostEventsSeen() {
    return t_connection.eventsSeen;
}

std::uint64_t HostConnectionId() {
    return t_connection.fd >= 0 ? t_connection.id : 0;
}

void DisconnectHost() {
    t_connection.Close();
}

}  // namespace platform
