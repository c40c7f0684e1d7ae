#include "host_client.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace hw::console {

HostClient::~HostClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool HostClient::Connect() {
    fd_ = ConnectUnix(socket_);
    if (fd_ < 0) return false;
    // The host answers in milliseconds; one that does not answer at all (it is
    // shutting down, and waits for the console's threads) must not hold a
    // console thread for ever.
    timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    proto::Hello hello{proto::kProtocolVersion, std::uint32_t(::getpid()), "console"};
    std::vector<std::uint8_t> payload = wire::Encode(hello);
    proto::FrameHeader header{std::uint32_t(payload.size()), std::uint16_t(proto::Op::Hello),
                              std::uint16_t(proto::FrameKind::Request), nextId_++};
    Frame reply;
    if (!SendFrame(fd_, header, payload) || !RecvFrame(fd_, reply)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> HostClient::Exchange(
    proto::Op op, const std::vector<std::uint8_t>& payload) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd_ < 0 && !Connect()) return std::nullopt;
        std::uint32_t id = nextId_++;
        proto::FrameHeader header{std::uint32_t(payload.size()), std::uint16_t(op),
                                  std::uint16_t(proto::FrameKind::Request), id};
        Frame reply;
        // The console owns no windows, so nothing but replies arrives here.
        if (SendFrame(fd_, header, payload) && RecvFrame(fd_, reply) && reply.header.id == id)
            return std::move(reply.payload);
        ::close(fd_);
        fd_ = -1;
    }
    return std::nullopt;
}

}  // namespace hw::console
