// A plain protocol client for code inside the host process that must not touch
// the host's state directly (the console runs on its own threads): it asks the
// host over its socket like any program does.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

#include "messages.h"
#include "socket_io.h"
#include "wire.h"

namespace hw::console {

class HostClient {
public:
    explicit HostClient(std::filesystem::path socket) : socket_(std::move(socket)) {}
    ~HostClient();

    // One request at a time; reconnects when the host has closed the connection.
    template <class Req>
    std::optional<typename Req::Reply> Call(const Req& request) {
        std::lock_guard lock(lock_);
        auto payload = Exchange(proto::OpOf<Req>::value, wire::Encode(request));
        if (!payload) return std::nullopt;
        return wire::Decode<typename Req::Reply>(payload->data(), payload->size());
    }

private:
    std::optional<std::vector<std::uint8_t>> Exchange(proto::Op op,
                                                      const std::vector<std::uint8_t>& payload);
    bool Connect();

    std::filesystem::path socket_;
    std::mutex lock_;
    int fd_ = -1;
    std::uint32_t nextId_ = 1;
};

}  // namespace hw::console
