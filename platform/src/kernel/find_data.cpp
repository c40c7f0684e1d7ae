#include "find_data.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "device_paths.h"
#include "handles.h"

namespace platform {
namespace {

FILETIME FromStatx(const struct statx_timestamp& t) {
    // Times before 1601 cannot be expressed; they show as the earliest FILETIME.
    LONGLONG ticks = LONGLONG(kUnixEpochTicks) + LONGLONG(t.tv_sec) * LONGLONG(kTicksPerSecond) +
                     t.tv_nsec / 100;
    return MakeFileTime(ticks < 0 ? 0 : ULONGLONG(ticks));
}

// A search's results, taken when the search starts; the phone's searches see
// the folder as it was then, too.
class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAW> records) : records_(std::move(records)) {}

    bool Next(WIN32_FIND_DATAW& data) {
        std::lock_guard lock(lock_);
        if (next_ >= records_.size()) return false;
        data = records_[next_++];
        return true;
    }

private:
    std::mutex lock_;
    std::vector<WIN32_FIND_DATAW> records_;
    size_t next_ = 0;
};

}  // namespace

std::optional<WIN32_FIND_DATAW> DescribeHostFile(const std::filesystem::path& hostPath,
                                                 std::u16string_view name, DWORD& error) {
    if (name.size() > MAX_PATH - 1) {
        error = ERROR_FILENAME_EXCED_RANGE;
        return std::nullopt;
    }
    struct statx st {};
    if (::statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &st) != 0) {
        error = ErrorFromErrno(errno);
        return std::nullopt;
    }
    if (S_ISLNK(st.stx_mode)) {
        error = ERROR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    WIN32_FIND_DATAW data{};
    bool folder = S_ISDIR(st.stx_mode);
    // Files carry the archive bit, as files written on the phone do; a file or
    // folder its owner may not write is read-only.
    data.dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.stx_mode & S_IWUSR)) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    data.ftLastWriteTime = FromStatx(st.stx_mtime);
    data.ftLastAccessTime = FromStatx(st.stx_atime);
    // Not every Linux file system records a birth time; the last write stands in.
    data.ftCreationTime =
        (st.stx_mask & STATX_BTIME) ? FromStatx(st.stx_btime) : data.ftLastWriteTime;
    if (!folder) {
        data.nFileSizeHigh = DWORD(st.stx_size >> 32);
        data.nFileSizeLow = DWORD(st.stx_size & 0xFFFFFFFFu);
    }
    std::copy(name.begin(), name.end(), data.cFileName);
    data.cFileName[name.size()] = 0;
    return data;
}

HANDLE OpenFindHandle(std::vector<WIN32_FIND_DATAW> records, WIN32_FIND_DATAW* data) {
    auto object = std::make_shared<FindObject>(std::move(records));
    object->Next(*data);
    return AddHandle(std::move(object));
}

BOOL NextFindRecord(HANDLE find, WIN32_FIND_DATAW* data) {
    auto object = LookupHandleAs<FindObject>(find);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL CloseFindHandle(HANDLE find) {
    if (!LookupHandleAs<FindObject>(find) || !RemoveHandle(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // namespace platform
