// Whole-file and folder operations: copy, delete, move, make and remove folders,
// and attribute queries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "device_env.h"
#include "device_paths.h"
#include "find_data.h"
#include "kernel.h"
#include "utf.h"

namespace {

namespace fs = std::filesystem;
using platform::View;

// Sets the thread's last error and returns FALSE, so each failure path is a single return.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}
// Reads errno at once, so it must be called before any other call can change errno.
BOOL FailErrno() {
    return Fail(platform::ErrorFromErrno(errno));
}

// Owns one descriptor, where a negative value means none. The destructor closes it unless Close
// already took it.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting whether buffered data reached the file.
    bool Close() {
        int fd = fd_;
        // The descriptor is cleared before closing, so the destructor never closes it a second
        // time.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A temporary file beside the copy's target; removed unless it was renamed into
// place, so that a failed copy leaves nothing behind.
class TempFile {
public:
    // mkostemp rewrites the XXXXXX in path_ in place. This works because path_ is declared, and so
    // built, before fd_, and created_ after fd_.
    explicit TempFile(const fs::path& folder)
        : path_((folder / ".hwcopy-XXXXXX").string()),
          fd_(::mkostemp(path_.data(), O_CLOEXEC)),
          created_(fd_.get() >= 0) {}
    ~TempFile() {
        // In the link() branch of CopyFileW the temporary is never kept. Unlinking it here leaves
        // the target as the file's only name.
        if (created_ && !kept_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return created_; }
    int fd() const { return fd_.get(); }
    const char* path() const { return path_.c_str(); }
    bool Close() { return fd_.Close(); }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    UniqueFd fd_;
    bool created_;
    bool kept_ = false;
};

// Copies with a 64 KiB stack buffer, retrying on EINTR and looping over short writes. On failure
// errno is left for the caller's FailErrno.
bool CopyContents(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            done += w;
        }
    }
}

bool IsRoot(const fs::path& host) {
    const platform::DeviceEnv* device = platform::Device();
    return device && host == device->layout.Root();
}

}  // namespace

// Both paths are resolved, the source is opened and checked, and an existing target is vetted. The
// data then goes to a temporary file beside the target, which is moved into place only once
// complete.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    if (!from || !to) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto source = platform::ResolveDevicePath(View(from), platform::PathUse::Existing, error);
    if (!source) return Fail(error);
    auto target = platform::ResolveDevicePath(View(to), platform::PathUse::Create, error);
    if (!target) return Fail(error);

    // O_NOFOLLOW makes a link fail with ELOOP, reported as file not found. O_NONBLOCK keeps
    // opening a FIFO from blocking before fstat rejects it; it is cleared again before the copy.
    UniqueFd in(::open(source->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.get() < 0) return FailErrno();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return FailErrno();
    // Only regular files are copied; folders, FIFOs and devices fail as access denied.
    if (!S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);

    struct stat existing {};
    // lstat, so an existing link at the target is judged as itself, not as what it points to.
    if (::lstat(target->c_str(), &existing) == 0) {
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        // A folder or a read-only file is never replaced by a copy.
        if (!S_ISREG(existing.st_mode) || !(existing.st_mode & S_IWUSR))
            return Fail(ERROR_ACCESS_DENIED);
    }

    // The temporary sits in the target's folder, so the final rename or link stays on one file
    // system.
    TempFile temp(target->parent_path());
    if (!temp.ok()) return FailErrno();
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);
    if (!CopyContents(in.get(), temp.fd())) return FailErrno();
    // The copy keeps the source's read-only state and last write time.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Only the permission bits are copied. fsync runs before the rename, so the target never names
    // a file whose data is not yet written.
    if (::fchmod(temp.fd(), st.st_mode & 0777) != 0 || ::futimens(temp.fd(), times) != 0 ||
        ::fsync(temp.fd()) != 0 || !temp.Close())
        return FailErrno();

    if (failIfExists) {
        // link() never replaces, so a file that appeared meanwhile survives.
        if (::link(temp.path(), target->c_str()) != 0)
            return errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailErrno();
    } else {
        if (::rename(temp.path(), target->c_str()) != 0) return FailErrno();
        temp.Keep();
    }
    // Only this call sets ERROR_SUCCESS explicitly on success; the other calls here leave the last
    // error untouched.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR name) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(View(name), platform::PathUse::Existing, error);
    if (!host) return Fail(error);
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return FailErrno();
    // Folders and files without the owner write bit, the read-only ones, are refused rather than
    // unlinked.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(host->c_str()) != 0) return FailErrno();
    return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    if (!from || !to) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto source = platform::ResolveDevicePath(View(from), platform::PathUse::Existing, error);
    if (!source) return Fail(error);
    // The device root can never be moved.
    if (IsRoot(*source)) return Fail(ERROR_ACCESS_DENIED);
    auto target = platform::ResolveDevicePath(View(to), platform::PathUse::Create, error);
    if (!target) return Fail(error);

    // Create resolution can return the existing entry when only the case differs, as the tests
    // show for "notes.txt" against "Notes.TXT". The new spelling is then applied beside the
    // source.
    if (*target == *source) {
        // The target names the source itself, in its own or another case: a
        // rename to the new spelling (or nothing at all).
        std::u16string_view spelling = platform::SplitDevicePath(View(to)).name;
        // `to` ending in a separator gives no new spelling, so the call succeeds without change.
        if (spelling.empty()) return TRUE;
        target = source->parent_path() / platform::ToUtf8(spelling);
        if (*target == *source) return TRUE;
    }
    // RENAME_NOREPLACE fails with EEXIST instead of replacing. EINVAL or ENOSYS signal that the
    // kernel or file system lacks the flag, and lead to the fallback below.
    if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (errno != EINVAL && errno != ENOSYS) return FailErrno();
    // The host file system cannot rename without replacing; check, then rename.
    struct stat st {};
    if (::lstat(target->c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (::rename(source->c_str(), target->c_str()) != 0) return FailErrno();
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(View(name), platform::PathUse::Create, error);
    if (!host) return Fail(error);
    struct stat st {};
    // Any existing entry, file, folder or link, makes this fail with ERROR_ALREADY_EXISTS before
    // mkdir runs.
    if (::lstat(host->c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    // The 0777 mode is further reduced by the process umask.
    if (::mkdir(host->c_str(), 0777) != 0) return FailErrno();
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR name) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(View(name), platform::PathUse::Existing, error);
    if (!host) return Fail(error);
    // The device root is never removed.
    if (IsRoot(*host)) return Fail(ERROR_ACCESS_DENIED);
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) return FailErrno();
    // A file named here fails with ERROR_DIRECTORY instead of being touched.
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (::rmdir(host->c_str()) != 0)
        return errno == EEXIST ? Fail(ERROR_DIR_NOT_EMPTY) : FailErrno();
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(View(name), platform::PathUse::Existing, error);
    // When resolution fails no description is attempted, and the resolution error is what gets
    // reported.
    std::optional<WIN32_FIND_DATAW> record;
    if (host) record = platform::DescribeHostFile(*host, u"", error);
    if (!record) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    return record->dwFileAttributes;
}
