// The device's own programs besides the system windows, which the host places
// in the device at boot (beside \Windows\sysui.exe) and the platform starts.
#pragma once

#include <string_view>

namespace hw {

// The help viewer: ShellExecuteEx opens .htm and .html files with it, handing
// it the file's device path as its command line.
inline constexpr std::u16string_view kHelpViewerPath = u"\\Windows\\helpview.exe";
// Its name in the build folder, beside devicehost.
inline constexpr std::string_view kHelpViewerBuildName = "helpview";

}  // namespace hw
