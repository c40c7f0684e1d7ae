/*
 * Opens Unix stream sockets and moves framed messages over them: each frame is a fixed
 * proto::FrameHeader whose length field counts the payload bytes that follow. Clients connect and
 * use the blocking SendFrame and RecvFrame pair. The host listens on a non-blocking socket,
 * appends whatever it reads to a FrameAssembler and pulls complete frames out with Next. Both
 * readers reject a length above wire::kMaxFrame before copying or allocating the payload.
 */
#include "socket_io.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hw {
namespace {

// Sets errno to ENAMETOOLONG when the path and its terminating NUL do not fit in sun_path, so a
// path of sizeof sun_path minus 1 bytes is the longest that fits.
bool FillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string& s = path.native();
    if (s.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

// Returns true only after exactly n bytes have arrived, retrying after EINTR. It returns false on
// an error or on end of stream (read returning 0), even partway through.
bool ReadAll(int fd, void* out, size_t n) {
    auto* p = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

}  // namespace

int ConnectUnix(const std::filesystem::path& path) {
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // On any failure other than EINTR the socket is closed with errno saved and restored, so the
    // caller sees connect's error rather than close's.
    while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == EINTR) continue;
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int ListenUnix(const std::filesystem::path& path) {
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    ::unlink(path.c_str());
    // The socket file was unlinked just before, so one left at the path from an earlier run does
    // not make bind fail with EADDRINUSE.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 128) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool SendFrame(int fd, const proto::FrameHeader& header, const std::vector<std::uint8_t>& payload) {
    iovec parts[2] = {{const_cast<proto::FrameHeader*>(&header), sizeof header},
                      {const_cast<std::uint8_t*>(payload.data()), payload.size()}};
    size_t total = sizeof header + payload.size();
    size_t sent = 0;
    // sendmsg may send only part of a frame, so each pass rebuilds the iovec list past the bytes
    // already sent. For example, with sent equal to the header size plus 10, the header part is
    // skipped whole and the payload part starts 10 bytes in.
    while (sent < total) {
        msghdr msg{};
        iovec rest[2];
        int count = 0;
        size_t skip = sent;
        for (const iovec& part : parts) {
            if (skip >= part.iov_len) {
                skip -= part.iov_len;
                continue;
            }
            rest[count++] = {static_cast<std::uint8_t*>(part.iov_base) + skip, part.iov_len - skip};
            skip = 0;
        }
        msg.msg_iov = rest;
        msg.msg_iovlen = size_t(count);
        // MSG_NOSIGNAL makes a closed peer show up as an error return instead of a SIGPIPE signal.
        ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool RecvFrame(int fd, Frame& frame) {
    if (!ReadAll(fd, &frame.header, sizeof frame.header)) return false;
    // The length is checked before the resize, so a corrupt header cannot force a huge allocation.
    if (frame.header.length > wire::kMaxFrame) return false;
    frame.payload.resize(frame.header.length);
    return ReadAll(fd, frame.payload.data(), frame.payload.size());
}

// Returns nothing while the header or the payload is still incomplete, leaving the buffered bytes
// in place. start_ marks the first unconsumed byte, so frames are cut out without moving the rest
// of the buffer.
std::optional<Frame> FrameAssembler::Next(bool& bad) {
    bad = false;
    size_t available = buffer_.size() - start_;
    if (available < sizeof(proto::FrameHeader)) return std::nullopt;
    Frame frame;
    std::memcpy(&frame.header, buffer_.data() + start_, sizeof frame.header);
    if (frame.header.length > wire::kMaxFrame) {
        bad = true;
        return std::nullopt;
    }
    if (available < sizeof frame.header + frame.header.length) return std::nullopt;
    const std::uint8_t* body = buffer_.data() + start_ + sizeof frame.header;
    frame.payload.assign(body, body + frame.header.length);
    start_ += sizeof frame.header + frame.header.length;
    // Compact once the consumed prefix dominates, so the buffer stays small.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 65536 && start_ * 2 > buffer_.size()) {
        // For example, with start_ at 70000 and 100000 bytes buffered, the consumed 70000 bytes
        // are erased; with 150000 bytes buffered they stay until more are consumed.
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
        start_ = 0;
    }
    return frame;
}

}  // namespace hw
