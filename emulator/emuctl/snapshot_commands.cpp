// emuctl snapshot save | restore | list | delete, and init --from-snapshot.
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "client/host_call.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"
#include "snapshot_store.h"
#include "socket_io.h"

namespace emuctl {
namespace fs = std::filesystem;
namespace {

// Whether a process accepts connections on the device's socket; the connection is closed at once,
// as only its success matters.
bool Running(const Context& c) {
    int fd = hw::ConnectUnix(hw::DeviceLayout{c.device}.Socket());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The folder of snapshot NAME of this device, checked to exist (or not).
bool SnapshotDir(const Context& c, const std::string& name, bool mustExist, fs::path& dir,
                 std::string& error) {
    // The name is checked first, so a name with '/' or a leading '.' never becomes part of a path.
    if (!CheckSnapshotName(name, error)) return false;
    dir = SnapshotStore(c.device) / name;
    std::error_code ec;
    bool exists = fs::exists(dir, ec);
    // For restore and delete, existing means a complete snapshot with its marker file; a folder
    // without the marker counts as absent here, yet any entry of that name still blocks a save
    // below.
    if (mustExist && !IsSnapshot(dir)) {
        error = "there is no snapshot '" + name + "' in " + SnapshotStore(c.device).string() +
                " (see emuctl snapshot list)";
        return false;
    }
    if (!mustExist && exists) {
        error = "a snapshot '" + name +
                "' exists already (delete it first with: emuctl snapshot delete " + name + ")";
        return false;
    }
    return true;
}

int Save(const Context& c, const std::string& name) {
    fs::path dir;
    std::string error;
    if (!SnapshotDir(c, name, false, dir, error)) return Fail("snapshot save: " + error);
    // A device folder is one that holds its config; without it there is nothing to copy.
    if (!fs::exists(hw::DeviceLayout{c.device}.Config()))
        return Fail("snapshot save: no device in " + c.device.string() +
                    " (create one with: emuctl init)");
    if (!SaveDeviceState(c.device, dir, error)) return Fail("snapshot save: " + error);
    std::printf("saved snapshot %s (%s)\n", name.c_str(), dir.c_str());
    return 0;
}

int Restore(const Context& c, const std::string& name) {
    fs::path dir;
    std::string error;
    if (!SnapshotDir(c, name, true, dir, error)) return Fail("snapshot restore: " + error);
    // The host keeps the database open and the device's programs keep files
    // open: a running device is stopped for the restore and started again.
    bool wasRunning = Running(c);
    if (wasRunning && Stop(c, {}) != 0) return Fail("snapshot restore: the device did not stop");
    // On failure this returns before Start, so a device stopped above stays stopped.
    if (!RestoreDeviceState(dir, c.device, error)) return Fail("snapshot restore: " + error);
    std::printf("restored snapshot %s into %s\n", name.c_str(), c.device.c_str());
    // The result of Start is the command's exit status.
    return wasRunning ? Start(c, {}) : 0;
}

int List(const Context& c) {
    const fs::path store = SnapshotStore(c.device);
    auto snapshots = ListSnapshots(store);
    // A store folder that is missing or empty prints the same message.
    if (snapshots.empty()) {
        std::printf("no snapshots in %s\n", store.c_str());
        return 0;
    }
    // Sizes are printed in mebibytes: 5242880 bytes show as 5.0 MB.
    for (const SnapshotInfo& s : snapshots)
        std::printf("%-24s taken %s  %.1f MB\n", s.name.c_str(), s.taken.c_str(),
                    double(s.bytes) / (1024 * 1024));
    return 0;
}

int Delete(const Context& c, const std::string& name) {
    fs::path dir;
    std::string error;
    if (!SnapshotDir(c, name, true, dir, error)) return Fail("snapshot delete: " + error);
    std::error_code ec;
    // remove_all deletes the whole tree, marker included; errors come back in ec rather than as an
    // exception.
    fs::remove_all(dir, ec);
    if (ec) return Fail("snapshot delete: cannot remove " + dir.string() + ": " + ec.message());
    std::printf("deleted snapshot %s\n", name.c_str());
    return 0;
}

}  // namespace

int Snapshot(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl snapshot save NAME | restore NAME | list | delete NAME\n"
        "  A snapshot is a whole copy of the device: its registry and database, its files,\n"
        "  its calendar and its config. Snapshots live beside the device, in DIR.snapshots/.\n"
        "  save     copies the device as it is, also while it runs\n"
        "  restore  puts the device back as it was; a running device is stopped for it\n"
        "           and started again\n"
        "  list     the snapshots, their time and size\n"
        "  delete   removes a snapshot\n";
    if (WantsHelp(args, usage)) return 0;
    // Each form needs its exact word count: 'list x' or 'save' alone fall through to the error.
    if (args.size() == 1 && args[0] == "list") return List(c);
    if (args.size() == 2 && args[0] == "save") return Save(c, args[1]);
    if (args.size() == 2 && args[0] == "restore") return Restore(c, args[1]);
    if (args.size() == 2 && args[0] == "delete") return Delete(c, args[1]);
    return Fail(
        "snapshot: expected save NAME, restore NAME, list or delete NAME "
        "(see emuctl snapshot --help)");
}

int InitFromSnapshot(const Context& c, const std::string& snapshot) {
    // A bare name is one of this device's snapshots (kept beside the folder);
    // a path names the snapshot of another device.
    fs::path dir;
    std::string error;
    // Example: 'base' looks in this device's DIR.snapshots/base, while '../other.snapshots/base'
    // is used as the path it is, without the name rules.
    if (snapshot.find('/') != std::string::npos) {
        dir = snapshot;
        if (!IsSnapshot(dir)) return Fail("init: " + snapshot + " is not a snapshot");
    } else if (!SnapshotDir(c, snapshot, true, dir, error)) {
        return Fail("init: " + error);
    }
    // Checked after the snapshot is found, so a bad snapshot is reported first; init never
    // overwrites an existing device.
    if (fs::exists(hw::DeviceLayout{c.device}.Config()))
        return Fail("init: a device already exists in " + c.device.string() +
                    " (to put it back as it was, use: emuctl snapshot restore NAME)");
    if (!RestoreDeviceState(dir, c.device, error)) return Fail("init: " + error);
    // The absolute path is printed so the message names the folder whatever the working directory.
    std::printf("created device %s from snapshot %s\n", fs::absolute(c.device).c_str(),
                dir.c_str());
    return 0;
}

}  // namespace emuctl
