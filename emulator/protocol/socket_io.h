// Unix-socket plumbing for the device protocol: framed messages over a stream
// socket, blocking on the client side and incremental on the host side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "messages.h"

namespace hw {

struct Frame {
    proto::FrameHeader header;
    std::vector<std::uint8_t> payload;
};

// Both return -1 with errno set on failure. The descriptors are close-on-exec.
int ConnectUnix(const std::filesystem::path& path);
int ListenUnix(const std::filesystem::path& path);

// Sends one frame in a single write (header and payload together); false when
// the peer has gone.
bool SendFrame(int fd, const proto::FrameHeader& header, const std::vector<std::uint8_t>& payload);
// Blocking read of one whole frame; false on end of stream, error or a frame
// larger than the protocol allows.
bool RecvFrame(int fd, Frame& frame);

// Collects bytes from a non-blocking socket and cuts them into frames.
class FrameAssembler {
public:
    void Append(const std::uint8_t* data, size_t n) {
        buffer_.insert(buffer_.end(), data, data + n);
    }
    // The next complete frame, if there is one. Sets `bad` when the stream can
    // never become valid again (an oversized length), so the peer must be dropped.
    std::optional<Frame> Next(bool& bad);

private:
    std::vector<std::uint8_t> buffer_;
    size_t start_ = 0;
};

}  // namespace hw
