/*
 * Turns program names into device paths, lists the StartUp folder, and copies ROM programs from
 * the build folder into the device tree, using ResolveDevicePath to map each device path to a host
 * file below root.
 */
#include "device_launch.h"

#include <algorithm>
#include <system_error>

#include "char_case.h"
#include "device_path_resolve.h"
#include "utf16.h"

namespace hw::host {
namespace {

constexpr std::u16string_view kStartUpFolder = u"\\Windows\\StartUp";

// Comparing lowered UTF-16 units sorts "A.exe" before "b.exe".
bool LessNoCase(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return LowerChar(x) < LowerChar(y); });
}

}  // namespace

std::u16string ProgramDevicePath(std::u16string_view application) {
    std::u16string path(application);
    // Only the last component is checked for a dot, so a dot in a folder name does not count:
    // "probe" becomes "\Windows\probe.exe", while "\X\launcher.dat" is kept as it is.
    size_t cut = path.find_last_of(u"\\/");
    std::u16string_view name = cut == std::u16string::npos
                                   ? std::u16string_view(path)
                                   : std::u16string_view(path).substr(cut + 1);
    if (!name.empty() && name.find(u'.') == std::u16string_view::npos) path += u".exe";
    if (cut == std::u16string::npos) path = u"\\Windows\\" + path;
    return path;
}

std::vector<std::u16string> StartUpPrograms(const std::filesystem::path& root) {
    std::uint32_t error = 0;
    // The resolver's status is not read; a missing folder simply yields no programs.
    auto folder = ResolveDevicePath(root, kStartUpFolder, DevicePathUse::Existing, error);
    std::vector<std::u16string> names;
    if (!folder) return names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(*folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // The link test comes first because is_regular_file follows links; the error_code
        // overloads stop a failing entry from throwing.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        names.push_back(Utf8ToUtf16(it->path().filename().string()));
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    std::vector<std::u16string> programs;
    // The listed paths use the spelling of kStartUpFolder, whatever the case of the host folder.
    for (const std::u16string& name : names)
        programs.push_back(std::u16string(kStartUpFolder) + u"\\" + name);
    return programs;
}

std::optional<std::u16string> PlaceSystemUi(const std::filesystem::path& root,
                                            const std::filesystem::path& romDir,
                                            std::string& error) {
    return PlaceRomProgram(root, romDir, "sysui", kSystemUiPath, error);
}

std::optional<std::u16string> PlaceRomProgram(const std::filesystem::path& root,
                                              const std::filesystem::path& romDir,
                                              std::string_view builtName,
                                              std::u16string_view devicePath, std::string& error) {
    std::error_code ec;
    std::filesystem::path built = romDir / builtName;
    if (!std::filesystem::is_regular_file(built, ec)) {
        error =
            "no program " + built.string() + " (build the " + std::string(builtName) + " target)";
        return std::nullopt;
    }
    std::uint32_t status = 0;
    auto target = ResolveDevicePath(root, devicePath, DevicePathUse::Create, status);
    if (!target) {
        error = "the device has no folder for " + Utf16ToUtf8(devicePath);
        return std::nullopt;
    }
    // With update_existing, an existing copy is replaced only when the build's file is newer; an
    // older build leaves the copy in place and is not an error.
    std::filesystem::copy_file(built, *target, std::filesystem::copy_options::update_existing, ec);
    if (ec) {
        error = "cannot copy " + built.string() + " into the device: " + ec.message();
        return std::nullopt;
    }
    // Returns the path the copy really has, in the case of the host folders (\WINDOWS\viewer.exe),
    // or the requested path when it cannot be mapped back.
    return HostToDevicePath(root, *target).value_or(std::u16string(devicePath));
}

}  // namespace hw::host
