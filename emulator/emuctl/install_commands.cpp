// emuctl install and uninstall: the device's package installer.
#include <cstdio>

#include "device_config.h"
#include "emuctl.h"
#include "installer.h"
#include "utf16.h"

namespace emuctl {

int Install(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl install [--build DIR] PACKAGE\n"
        "  Installs the package described by the file PACKAGE (see package/hushwarden.pkg):\n"
        "  copies its files, creates its settings key and Start Menu shortcut, and calls its\n"
        "  setup library. Built files are taken from DIR (default: the build emuctl is in).\n"
        "  The device must be running.\n";
    if (WantsHelp(args, usage)) return 0;
    // By default, built files come from the folder that contains emuctl's own folder.
    std::filesystem::path build = c.toolDir.parent_path();
    size_t i = 0;
    // --build is recognised only as the first argument, so `install PKG --build DIR` fails the
    // count check below.
    if (i + 1 < args.size() && args[i] == "--build") {
        build = args[i + 1];
        i += 2;
    }
    if (i + 1 != args.size()) return Fail("install: expected one package file (see --help)");
    std::string error;
    // The package file is read and checked before connecting, so a bad package fails without the
    // device.
    auto package = hw::installer::ReadPackage(args[i], build, error);
    if (!package) return Fail("install: " + error);
    if (!ConnectDevice(c)) return 1;
    // Each installer step is printed as one line on stdout; errors go through Fail to stderr.
    auto progress = [](const std::string& step) { std::printf("%s\n", step.c_str()); };
    // Installs into the root of the device folder given by --device.
    if (!hw::installer::Install(*package, hw::DeviceLayout{c.device}.Root(), progress, error))
        return Fail("install: " + error);
    std::printf("installed %s in %s\n", hw::Utf16ToUtf8(package->name).c_str(),
                hw::Utf16ToUtf8(package->folder).c_str());
    return 0;
}

int Uninstall(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl uninstall NAME\n"
        "  Removes the installed package NAME, calling its setup library first and last.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.size() != 1) return Fail("uninstall: expected one package name (see --help)");
    if (!ConnectDevice(c)) return 1;
    std::string error;
    auto progress = [](const std::string& step) { std::printf("%s\n", step.c_str()); };
    // The name is converted to UTF-16 before the installer looks it up.
    if (!hw::installer::Uninstall(hw::Utf8ToUtf16(args[0]), hw::DeviceLayout{c.device}.Root(),
                                  progress, error))
        return Fail("uninstall: " + error);
    std::printf("removed %s\n", args[0].c_str());
    return 0;
}

}  // namespace emuctl
