// Snapshots of a device: whole copies of its durable state, kept beside the
// device directory in DIR.snapshots/NAME (so `rm -rf DIR` or a restore never
// touches them, and a device removed by hand can be made again from one).
//
// A snapshot holds what makes the device what it is: device.db (registry,
// notifications, event log, clock state), user.key (which seals the secrets in
// the database), config, calendar.ics and the file tree root/. It leaves out
// run/ (sockets and framebuffers of one run) and console.address (the console
// of the restored device keeps its own address).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace emuctl {

// The folder that holds the snapshots of the device in `deviceDir`.
std::filesystem::path SnapshotStore(const std::filesystem::path& deviceDir);

// A snapshot name is 1 to 64 letters, digits, '.', '_' or '-', not starting
// with '.': it is a single folder name, never a path. Sets `error` when not.
bool CheckSnapshotName(const std::string& name, std::string& error);

// Copies the device's state into `target`, which must not exist yet. The
// database of a running device is copied through SQLite's backup API inside
// one read transaction, so it is one committed state even while the host
// writes (a stopped device's is copied as it is); calendar.ics and
// config are replaced whole by their writers (a rename), so their copies are
// whole too. The copy is made in a neighbouring folder and renamed into place:
// a snapshot that exists is complete. Files that device programs write while
// the tree is copied are copied as they are at that moment: the registry and
// the database are the state that is always consistent.
bool SaveDeviceState(const std::filesystem::path& deviceDir, const std::filesystem::path& target,
                     std::string& error);

// Replaces the state of the stopped device in `deviceDir` with the snapshot
// in `source` (or makes the device from it, when the folder holds none). The
// snapshot is first copied into the device folder beside the live state, so a
// failing copy leaves the device as it was.
bool RestoreDeviceState(const std::filesystem::path& source, const std::filesystem::path& deviceDir,
                        std::string& error);

// Whether `dir` holds a complete snapshot.
bool IsSnapshot(const std::filesystem::path& dir);

struct SnapshotInfo {
    std::string name;
    std::string taken;  // local time of the computer, "YYYY-MM-DD HH:MM:SS"
    std::uintmax_t bytes = 0;
};
// The snapshots in `store`, by name.
std::vector<SnapshotInfo> ListSnapshots(const std::filesystem::path& store);

}  // namespace emuctl
