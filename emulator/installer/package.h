// A package description: which built files go where on the device, under which
// device names, the program's settings key with its first values, the Start
// Menu shortcut and the optional setup library. One directive per line; words
// are separated by blanks and may be quoted ("..."); `#` starts a comment.
//
//   name Hushwarden
//   folder "\Program Files\Hushwarden"        the install folder
//   file build:bin/Hushwarden Hushwarden.exe  a file (relative names go into the folder)
//   utf16 package:Sample.set.txt "\My Documents\Hushwarden\Sample.set"
//                                             a UTF-8 text installed as UTF-16LE with CRLF
//   tree build:share/Hushwarden .             a folder's files, recursively
//   key "Software\Tallowmere\Hushwarden"      the settings key (current user)
//   value Schedule sz Sample.set              a first value of the key (sz or dword)
//   shortcut "\Windows\Start Menu\Programs\Hushwarden.lnk" Hushwarden.exe
//   setup build:bin/Setup.dll                 the setup library with the four hooks
//
// Sources start with "build:" (the build folder) or "package:" (the folder of
// the description itself).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hw::installer {

struct PackageFile {
    std::filesystem::path source;  // on this machine
    std::u16string target;         // device path
    bool utf16 = false;            // convert UTF-8 text to the device's UTF-16LE
};

struct PackageValue {
    std::u16string name;
    bool isText = false;
    std::u16string text;
    std::uint32_t number = 0;
};

struct Package {
    std::u16string name;
    std::u16string folder;
    std::vector<PackageFile> files;
    std::u16string settingsKey;
    std::vector<PackageValue> values;
    std::u16string shortcut;        // the .lnk file
    std::u16string shortcutTarget;  // the program it starts
    std::optional<std::filesystem::path> setup;
};

// Reads a description. `build` is the build folder. On a mistake returns
// nullopt with "FILE:LINE: what is wrong" in `error`; a missing source file is
// a mistake too, so that nothing is half installed.
std::optional<Package> ReadPackage(const std::filesystem::path& file,
                                   const std::filesystem::path& build, std::string& error);

}  // namespace hw::installer
