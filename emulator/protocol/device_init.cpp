/*
 * Creates a device directory and keeps its folders private. InitDevice refuses a directory whose
 * config already exists, then makes the device, root and run folders private and creates the
 * standard folders, plus the storage card folder when the config asks for it. It writes a random
 * 32-byte user key when none exists yet and saves the config last. MakeDevicePrivate also works
 * alone on an existing device.
 */
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "device_config.h"
#include "private_files.h"

namespace hw {
namespace {

// The key that seals protected user data. It lives beside the database, never in
// it, readable by the owner only.
bool WriteUserKey(const std::filesystem::path& file, std::string& error) {
    unsigned char key[32];
    // Anything but the full 32 bytes, -1 included, counts as failure, so a short key is never
    // written.
    if (getrandom(key, sizeof key, 0) != ssize_t(sizeof key)) {
        error = "cannot get random bytes for the user key";
        return false;
    }
    // O_EXCL makes the open fail when the file already exists, so an existing key is never
    // overwritten; mode 0600 keeps it to the owner.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + file.string();
        return false;
    }
    // The fsync comes before success is reported, so a key reported as written is on disk.
    bool ok = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) error = "cannot write " + file.string();
    return ok;
}

}  // namespace

bool MakeDevicePrivate(const DeviceLayout& layout, std::string& error) {
    // The device folder, root and run folder are handled in that order; the first failure stops
    // the loop and leaves its reason in `error`.
    for (const std::filesystem::path& dir : {layout.dir, layout.Root(), layout.Run()})
        if (!MakePrivateDir(dir, error)) return false;
    std::error_code ec;
    // The config is restricted only when it exists, so a new device, which has no config yet,
    // passes here.
    if (std::filesystem::exists(layout.Config(), ec) &&
        ::chmod(layout.Config().c_str(), 0600) != 0) {
        error = "cannot restrict " + layout.Config().string() + " to its owner";
        return false;
    }
    return true;
}

bool InitDevice(const std::filesystem::path& dir, const DeviceConfig& config, std::string& error) {
    DeviceLayout layout{dir};
    std::error_code ec;
    if (std::filesystem::exists(layout.Config(), ec)) {
        error = "a device already exists in " + dir.string();
        return false;
    }
    if (!MakeDevicePrivate(layout, error)) return false;
    for (const std::string& folder : StandardFolders())
        std::filesystem::create_directories(layout.Root() / folder, ec);
    if (config.storageCard)
        std::filesystem::create_directories(layout.Root() / kStorageCardFolder, ec);
    if (ec) {
        error = "cannot create the device folders in " + dir.string() + ": " + ec.message();
        return false;
    }
    // An existing user key is kept, so running again after a failed start does not replace the key
    // that sealed earlier data.
    if (!std::filesystem::exists(layout.UserKey()) && !WriteUserKey(layout.UserKey(), error))
        return false;
    // The config is written last: its presence is what makes the folder a device.
    return config.Save(layout.Config(), error);
}

}  // namespace hw
