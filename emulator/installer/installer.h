// The device's package installer: installs a package's files, settings key and
// shortcut, and removes them again, calling the package's setup library in the
// platform's order: Install_Init before anything is copied and Install_Exit
// after; Uninstall_Init before anything is removed and Uninstall_Exit after.
// It runs in a process attached to the device (emuctl's).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "package.h"

namespace hw::installer {

// What the installer reports as it goes ("copied \Program Files\...").
using Progress = std::function<void(const std::string&)>;

// Installs `package` on the device whose root folder is `root`. False with a
// message in `error` when something could not be done; what was done stays.
bool Install(const Package& package, const std::filesystem::path& root, const Progress& progress,
             std::string& error);
// Removes the installed package `name`. False when it is not installed.
bool Uninstall(const std::u16string& name, const std::filesystem::path& root,
               const Progress& progress, std::string& error);

}  // namespace hw::installer
