#include "host_call.h"

#include <poll.h>
#include <unistd.h>

#include "device_env.h"
#include "socket_io.h"
#include "utf.h"

namespace platform {
namespace {

struct ThreadConnection {
    int fd = -1;
    std::uint32_t nextId = 1;
    ~ThreadConnection() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

thread_local ThreadConnection t_connection;

// Nothing arrives on a connection unasked, so a readable idle socket means the
// host has closed it (it stopped or restarted): then we connect afresh rather
// than send into a dead socket.
bool StillOpen(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

bool Exchange(ThreadConnection& c, hw::proto::Op op, const std::vector<std::uint8_t>& payload,
              hw::Frame& reply) {
    std::uint32_t id = c.nextId++;
    hw::proto::FrameHeader header{std::uint32_t(payload.size()), std::uint16_t(op),
                                  std::uint16_t(hw::proto::FrameKind::Request), id};
    if (!hw::SendFrame(c.fd, header, payload) || !hw::RecvFrame(c.fd, reply)) return false;
    return reply.header.id == id && reply.header.op == std::uint16_t(op) &&
           reply.header.kind == std::uint16_t(hw::proto::FrameKind::Reply);
}

bool Connect(ThreadConnection& c) {
    const DeviceEnv* device = Device();
    if (!device) return false;
    c.fd = hw::ConnectUnix(device->layout.Socket());
    if (c.fd < 0) return false;
    hw::proto::Hello hello{hw::proto::kProtocolVersion, std::uint32_t(::getpid()),
                           ToUtf8(device->programPath)};
    hw::Frame reply;
    if (!Exchange(c, hw::proto::Op::Hello, hw::wire::Encode(hello), reply)) {
        c.Close();
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CallHostRaw(hw::proto::Op op,
                                                     const std::vector<std::uint8_t>& payload) {
    ThreadConnection& c = t_connection;
    if (c.fd >= 0 && !StillOpen(c.fd)) c.Close();
    if (c.fd < 0 && !Connect(c)) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return std::nullopt;
    }
    hw::Frame reply;
    if (!Exchange(c, op, payload, reply)) {
        c.Close();
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return std::nullopt;
    }
    return std::move(reply.payload);
}

void DisconnectHost() { t_connection.Close(); }

}  // namespace platform
