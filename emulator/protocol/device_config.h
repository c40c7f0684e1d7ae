// A device's hardware profile: the `config` file of a device directory.
//
// The file is plain `key = value` lines; `#` starts a comment. Unknown keys are
// kept out of the structure but do not make the file invalid, so that newer
// devices still open with older tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hw {

struct DeviceConfig {
    int screenWidth = 240;
    int screenHeight = 320;
    std::uint16_t uiLanguage = 0x0409;
    int versionMajor = 5;
    int versionMinor = 2;
    int versionBuild = 1235;
    bool bluetooth = true;  // the phone radio is always present
    bool wifi = true;
    std::string simPin = "1234";  // empty: the SIM asks for no PIN
    int simPinTries = 3;          // wrong PINs before the SIM is blocked
    int radioDelayMs = 1500;      // device time a radio takes to switch
    // The event log keeps this many of its newest entries (about 250 bytes
    // each in device.db); the oldest go in small batches as new ones come.
    long eventLogRows = 50000;
    bool storageCard = false;
    std::string timeZone = "Europe/Berlin";  // an IANA zone name
    // The phone's own system windows (home screen, phone window), started at
    // every boot before the StartUp folder. Tests that want an empty desktop
    // turn them off.
    bool systemUi = true;
    // The phone's line devices, by name, separated by commas; a test may give a
    // device two lines of the same name.
    std::string phoneLines = "Cellular Line";

    std::string Serialize() const;
    // Parses a config text; on error returns nullopt and says why in `error`.
    static std::optional<DeviceConfig> Parse(const std::string& text, std::string& error);
    static std::optional<DeviceConfig> Load(const std::filesystem::path& file, std::string& error);
    bool Save(const std::filesystem::path& file, std::string& error) const;

    // Sets one key from its text form, as an emuctl option gives it.
    bool Set(const std::string& key, const std::string& value, std::string& error);
};

// The height of the status bar at the top of the screen and of the soft-key
// bar at its bottom: 26 pixels at 240 wide, scaled with the screen's shorter
// side (19 at 176, 52 at 480).
int BarHeight(int screenWidth, int screenHeight);

// The fixed layout of a device directory.
struct DeviceLayout {
    std::filesystem::path dir;

    std::filesystem::path Root() const { return dir / "root"; }
    std::filesystem::path Database() const { return dir / "device.db"; }
    std::filesystem::path Run() const { return dir / "run"; }
    std::filesystem::path Socket() const { return dir / "run" / "host.sock"; }
    std::filesystem::path ClockPage() const { return dir / "run" / "clock"; }
    std::filesystem::path PidFile() const { return dir / "run" / "host.pid"; }
    std::filesystem::path Config() const { return dir / "config"; }
    std::filesystem::path UserKey() const { return dir / "user.key"; }
};

// The folders every device has, as device paths below the root.
const std::vector<std::string>& StandardFolders();
inline constexpr const char* kStorageCardFolder = "Storage Card";

// Creates a new device: folders, config, an empty database and the user key.
// Fails when `dir` already holds a device.
bool InitDevice(const std::filesystem::path& dir, const DeviceConfig& config, std::string& error);

// Makes the device readable by its owner only: the device folder, its file
// system and run folder 0700, the config 0600. Devices made before their
// folders were private are brought in line at every start.
bool MakeDevicePrivate(const DeviceLayout& layout, std::string& error);

}  // namespace hw
