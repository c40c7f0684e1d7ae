/*
 * Makes folders and files that only their owner may use, reporting any failure by returning false
 * with a message in `error`. A folder is created with its missing parents and then set to 0700. A
 * file's text goes into a sibling ".part" file opened with mode 0600, which is then flushed with
 * fsync and renamed over the target, so the target only ever holds a whole, owner-only file.
 */
#include "private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace hw {

bool MakePrivateDir(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    if (::chmod(dir.c_str(), 0700) != 0) {
        error = "cannot restrict " + dir.string() + " to its owner: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WritePrivateFile(const std::filesystem::path& file, std::string_view text,
                      std::string& error) {
    std::filesystem::path part = file;
    part += ".part";
    ::unlink(part.c_str());  // one left by a writer that was killed
    // O_EXCL makes the open fail instead of reusing anything still at the ".part" name, and
    // O_NOFOLLOW refuses to follow a link there.
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + part.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // The close runs even after a failed write or fsync, so the descriptor is never leaked, and a
    // failed close still fails the whole write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(part.c_str(), file.c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

}  // namespace hw
