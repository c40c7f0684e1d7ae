// File handles: CreateFileW and the calls that read, write and position them.
//
// Share modes are enforced between the handles of this process only. Another
// program on the device opening the same file is not seen here; the phone
// programs we run keep their files to themselves, so that is enough for now.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <utility>

#include "device_paths.h"
#include "handles.h"
#include "kernel.h"
#include "utf.h"

namespace {

using platform::View;

struct OpenEntry {
    DWORD access;
    DWORD share;
};

// The opens of every file this process holds, by inode, for the share checks.
class ShareTable {
public:
    using FileId = std::pair<dev_t, ino_t>;
    using Entries = std::list<OpenEntry>;

    std::mutex lock;

    // Whether a new open with `access` and `share` is compatible with the
    // opens already recorded for `id`.
    bool Compatible(const FileId& id, DWORD access, DWORD share) const {
        auto it = files_.find(id);
        if (it == files_.end()) return true;
        for (const OpenEntry& e : it->second) {
            if ((access & GENERIC_READ) && !(e.share & FILE_SHARE_READ)) return false;
            if ((access & GENERIC_WRITE) && !(e.share & FILE_SHARE_WRITE)) return false;
            if ((e.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
            if ((e.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
        }
        return true;
    }
    Entries::iterator Add(const FileId& id, DWORD access, DWORD share) {
        Entries& entries = files_[id];
        return entries.insert(entries.end(), OpenEntry{access, share});
    }
    void Remove(const FileId& id, Entries::iterator entry) {
        auto it = files_.find(id);
        if (it == files_.end()) return;
        it->second.erase(entry);
        if (it->second.empty()) files_.erase(it);
    }

private:
    std::map<FileId, Entries> files_;
};

ShareTable& Shares() {
    static ShareTable* table = new ShareTable;  // outlives handles closed at exit
    return *table;
}

class FileObject : public platform::KernelObject {
public:
    FileObject(int fd, DWORD access, ShareTable::FileId id, ShareTable::Entries::iterator entry)
        : fd_(fd), access_(access), id_(id), entry_(entry) {}
    ~FileObject() override {
        ::close(fd_);
        ShareTable& shares = Shares();
        std::lock_guard lock(shares.lock);
        shares.Remove(id_, entry_);
    }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return fd_; }
    DWORD access() const { return access_; }

private:
    int fd_;
    DWORD access_;
    ShareTable::FileId id_;
    ShareTable::Entries::iterator entry_;
};

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

std::shared_ptr<FileObject> LookupFile(HANDLE file) {
    auto object = platform::LookupHandleAs<FileObject>(file);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

int OpenFlags(DWORD access) {
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) return flags | O_RDWR;
    if (access & GENERIC_WRITE) return flags | O_WRONLY;
    return flags | O_RDONLY;
}

// Opens the host file for `disposition`; sets `existed` to whether it was there
// before. Truncation is left to the caller, after the share check.
int OpenHost(const std::filesystem::path& host, DWORD access, DWORD disposition, DWORD attributes,
             bool& existed, DWORD& error) {
    int flags = OpenFlags(access);
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    bool mayCreate =
        disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // Try to create first and fall back to opening, so that "did it exist" is
    // answered by the same call that opens it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (mayCreate) {
            int fd = ::open(host.c_str(), flags | O_CREAT | O_EXCL, mode);
            if (fd >= 0) {
                existed = false;
                return fd;
            }
            if (errno != EEXIST) {
                error = platform::ErrorFromErrno(errno);
                return -1;
            }
            if (disposition == CREATE_NEW) {
                error = ERROR_FILE_EXISTS;
                return -1;
            }
        }
        int fd = ::open(host.c_str(), flags);
        if (fd >= 0) {
            existed = true;
            return fd;
        }
        // Removed between the two calls: go round again and create it.
        if (errno == ENOENT && mayCreate) continue;
        error = platform::ErrorFromErrno(errno);
        return -1;
    }
    error = ERROR_SHARING_VIOLATION;
    return -1;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                   DWORD disposition, DWORD flags, HANDLE) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    // Truncating needs a handle that may write.
    if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))
        return Fail(ERROR_ACCESS_DENIED);

    bool mayCreate =
        disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(
        View(name), mayCreate ? platform::PathUse::Create : platform::PathUse::Existing, error);
    if (!host) return Fail(error);

    struct stat before {};
    if (::lstat(host->c_str(), &before) == 0) {
        if (S_ISDIR(before.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        // The read-only attribute holds even for a superuser-run device.
        if ((access & GENERIC_WRITE) && !(before.st_mode & S_IWUSR) && disposition != CREATE_NEW)
            return Fail(ERROR_ACCESS_DENIED);
    }

    ShareTable& shares = Shares();
    std::lock_guard lock(shares.lock);
    bool existed = false;
    int fd = OpenHost(*host, access, disposition, flags, existed, error);
    if (fd < 0) return Fail(error);

    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // O_NONBLOCK only kept a special file from stalling the open; plain files
    // never block, and the flag must not leak into later reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    ShareTable::FileId id{st.st_dev, st.st_ino};
    if (!shares.Compatible(id, access, share)) {
        ::close(fd);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
        ::ftruncate(fd, 0) != 0) {
        error = platform::ErrorFromErrno(errno);
        ::close(fd);
        return Fail(error);
    }
    auto entry = shares.Add(id, access, share);
    HANDLE handle = platform::AddHandle(std::make_shared<FileObject>(fd, access, id, entry));
    bool reportExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    auto object = LookupFile(file);
    if (!object) return FALSE;
    if (overlapped || (!buffer && toRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(object->access() & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* out = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(object->fd(), out + done, toRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(platform::ErrorFromErrno(errno));
            if (read) *read = done;
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with what was there
        done += DWORD(n);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    auto object = LookupFile(file);
    if (!object) return FALSE;
    if (overlapped || (!buffer && toWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(object->access() & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(object->fd(), in + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetLastError(n < 0 ? platform::ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
            if (written) *written = done;
            return FALSE;
        }
        done += DWORD(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method) {
    auto object = LookupFile(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit move; with one, the
    // two halves form a signed 64-bit distance.
    LONGLONG move = distanceHigh
                        ? LONGLONG((ULONGLONG(DWORD(*distanceHigh)) << 32) | DWORD(distance))
                        : LONGLONG(distance);
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = ::lseek(object->fd(), 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        base = ::fstat(object->fd(), &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (move < -LONGLONG(base)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (move > 0 && move > std::numeric_limits<off_t>::max() - base) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = ::lseek(object->fd(), base + move, SEEK_SET);
    if (position < 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = LONG(ULONGLONG(position) >> 32);
    // The low part may legitimately equal INVALID_SET_FILE_POINTER; a cleared
    // last error tells the caller it is a position.
    SetLastError(ERROR_SUCCESS);
    return DWORD(ULONGLONG(position) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto object = LookupFile(file);
    if (!object) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(object->fd(), &st) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh) *sizeHigh = DWORD(ULONGLONG(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(ULONGLONG(st.st_size) & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = LookupFile(file);
    if (!object) return FALSE;
    if (::fsync(object->fd()) != 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
