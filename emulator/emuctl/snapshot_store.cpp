#include "snapshot_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "device_config.h"
#include "private_files.h"

namespace emuctl {
namespace fs = std::filesystem;
namespace {

// Written last into a snapshot being made: a folder without it is not one.
constexpr const char* kMarker = "snapshot.info";
// The files of a device that a snapshot carries besides the database and root/.
constexpr const char* kPlainFiles[] = {"config", "user.key", "calendar.ics"};
// What a restore removes from the device before it moves the snapshot's copy in.
constexpr const char* kDatabaseFiles[] = {"device.db", "device.db-wal", "device.db-shm"};

// Copies a live database into `target` (a new file) as one committed state. A
// read-only connection reads the WAL as well as the main file, and one backup
// step over all pages runs in a single read transaction: the host's commits
// meanwhile are either wholly in the copy or not at all.
//
// A database without its WAL file is closed (the host removes it as it stops,
// after the last checkpoint): its file is the whole state and is copied as it
// is, so that reading a stopped device leaves no -wal or -shm file behind.
bool CopyDatabase(const fs::path& source, const fs::path& target, std::string& error) {
    std::error_code ec;
    if (!fs::exists(source.string() + "-wal", ec)) {
        fs::copy_file(source, target, ec);
        if (ec) error = "cannot copy the database " + source.string() + ": " + ec.message();
        return !ec;
    }
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(from, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            rc = sqlite3_errcode(to);
        } else {
            // The host holds its write lock only for the length of one
            // transaction; a step that meets it is tried again, for up to 5 s.
            for (int tries = 0; tries < 500; ++tries) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
                ::usleep(10000);
            }
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = sqlite3_errcode(to);
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        error = "cannot copy the database " + source.string() + ": " + sqlite3_errstr(rc);
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    return error.empty();
}

// Copies a folder tree. A file that a device program removes while the copy
// runs is simply not in the copy, as it would not be a moment later.
bool CopyTree(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directory(to, ec);
    if (ec) {
        error = "cannot create " + to.string() + ": " + ec.message();
        return false;
    }
    fs::permissions(to, fs::status(from, ec).permissions(), ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        std::error_code kindError;
        fs::file_status status = it->symlink_status(kindError);
        if (kindError) continue;
        if (fs::is_directory(status)) {
            if (!CopyTree(it->path(), target, error)) return false;
            continue;
        }
        std::error_code copyError;
        if (fs::is_symlink(status))
            fs::copy_symlink(it->path(), target, copyError);
        else
            fs::copy_file(it->path(), target, copyError);
        if (copyError && copyError != std::errc::no_such_file_or_directory) {
            error = "cannot copy " + it->path().string() + ": " + copyError.message();
            return false;
        }
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string NowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A folder of one's own beside `path`, for a copy that is renamed into place.
fs::path Staging(const fs::path& path) {
    return path.parent_path() /
           ("." + path.filename().string() + ".partial-" + std::to_string(::getpid()));
}

}  // namespace

fs::path SnapshotStore(const fs::path& deviceDir) {
    fs::path dir = fs::absolute(deviceDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    return dir.parent_path() / (dir.filename().string() + ".snapshots");
}

bool CheckSnapshotName(const std::string& name, std::string& error) {
    bool ok = !name.empty() && name.size() <= 64 && name[0] != '.';
    for (char ch : name)
        ok = ok && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                    (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-');
    if (!ok)
        error = "'" + name +
                "' is not a snapshot name (1 to 64 letters, digits, '.', '_' or '-', "
                "not starting with '.')";
    return ok;
}

bool IsSnapshot(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kMarker, ec);
}

bool SaveDeviceState(const fs::path& deviceDir, const fs::path& target, std::string& error) {
    hw::DeviceLayout layout{deviceDir};
    std::error_code ec;
    if (!hw::MakePrivateDir(target.parent_path(), error)) return false;
    const fs::path staging = Staging(target);
    fs::remove_all(staging, ec);
    // A device that has never been started has no database yet.
    bool ok = hw::MakePrivateDir(staging, error) &&
              (!fs::exists(layout.Database(), ec) ||
               CopyDatabase(layout.Database(), staging / "device.db", error));
    for (const char* name : kPlainFiles) {
        if (!ok || !fs::exists(deviceDir / name, ec)) continue;
        fs::copy_file(deviceDir / name, staging / name, ec);
        if (ec) {
            error = "cannot copy " + (deviceDir / name).string() + ": " + ec.message();
            ok = false;
        }
    }
    ok = ok && CopyTree(layout.Root(), staging / "root", error);
    ok = ok && hw::WritePrivateFile(staging / kMarker,
                                    "taken " + NowText() + "\nfrom " +
                                        fs::absolute(deviceDir).lexically_normal().string() + "\n",
                                    error);
    if (ok) {
        fs::rename(staging, target, ec);
        if (ec) {
            error = "cannot move the snapshot into " + target.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove_all(staging, ec);
    return ok;
}

bool RestoreDeviceState(const fs::path& source, const fs::path& deviceDir, std::string& error) {
    hw::DeviceLayout layout{deviceDir};
    std::error_code ec;
    if (!hw::MakeDevicePrivate(layout, error)) return false;
    // The copy goes into the device folder first, so that the moves below stay
    // on one file system and a copy that fails changes nothing.
    const fs::path incoming = Staging(deviceDir / "restore");
    fs::remove_all(incoming, ec);
    bool ok =
        hw::MakePrivateDir(incoming, error) && CopyTree(source / "root", incoming / "root", error);
    for (const char* name : {"device.db", "config", "user.key", "calendar.ics"}) {
        if (!ok || !fs::exists(source / name, ec)) continue;
        fs::copy_file(source / name, incoming / name, ec);
        if (ec) {
            error = "cannot copy " + (source / name).string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) {
        fs::remove_all(incoming, ec);
        return false;
    }
    // The config goes last, as at init: its presence is what makes the folder
    // a device, so an interrupted restore leaves a folder that says so.
    fs::remove(layout.Config(), ec);
    for (const char* name : kDatabaseFiles) fs::remove(deviceDir / name, ec);
    fs::remove(deviceDir / "calendar.ics", ec);
    fs::remove(layout.UserKey(), ec);
    fs::remove_all(layout.Root(), ec);
    for (const char* name : {"root", "device.db", "user.key", "calendar.ics", "config"}) {
        if (!fs::exists(incoming / name, ec)) continue;
        fs::rename(incoming / name, deviceDir / name, ec);
        if (ec) {
            error = "cannot move " + (incoming / name).string() +
                    " into the device: " + ec.message() +
                    " (the snapshot is intact; restore it again)";
            return false;
        }
    }
    fs::remove_all(incoming, ec);
    return hw::MakeDevicePrivate(layout, error);
}

std::vector<SnapshotInfo> ListSnapshots(const fs::path& store) {
    std::vector<SnapshotInfo> found;
    std::error_code ec;
    for (fs::directory_iterator it(store, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string unused;
        if (!CheckSnapshotName(name, unused) || !IsSnapshot(it->path())) continue;
        SnapshotInfo info;
        info.name = name;
        std::ifstream marker(it->path() / kMarker);
        for (std::string line; std::getline(marker, line);)
            if (line.rfind("taken ", 0) == 0) info.taken = line.substr(6);
        for (fs::recursive_directory_iterator f(it->path(), ec), fend; !ec && f != fend;
             f.increment(ec)) {
            std::error_code sizeError;
            if (f->is_regular_file(sizeError)) info.bytes += f->file_size(sizeError);
        }
        ec.clear();
        found.push_back(std::move(info));
    }
    std::sort(found.begin(), found.end(),
              [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.name < b.name; });
    return found;
}

}  // namespace emuctl
