/*
 * Turns a program or library name into a host file plus its canonical device path. A name whose
 * last part has no dot gets the default extension. A name containing a slash or backslash is tried
 * only as given; a bare name is tried beside the running program, then in \Windows. The first
 * candidate that resolves to a regular file wins.
 */
#include "program_search.h"

#include "device_env.h"
#include "device_paths.h"

namespace platform {

std::optional<FoundFile> FindProgramFile(std::u16string_view name,
                                         std::u16string_view defaultExtension, DWORD& error) {
    std::u16string file(name);
    SplitPath split = SplitDevicePath(file);
    if (split.name.find(u'.') == std::u16string_view::npos) file += defaultExtension;

    std::vector<std::u16string> candidates;
    if (file.find(u'\\') != std::u16string::npos || file.find(u'/') != std::u16string::npos) {
        candidates.push_back(file);
    } else {
        if (const DeviceEnv* device = Device(); device && !device->programPath.empty()) {
            SplitPath own = SplitDevicePath(device->programPath);
            candidates.push_back(std::u16string(own.folder) + u"\\" + file);
        }
        candidates.push_back(u"\\Windows\\" + file);
    }
    error = ERROR_FILE_NOT_FOUND;
    for (const std::u16string& candidate : candidates) {
        DWORD why = 0;
        auto host = ResolveDevicePath(candidate, PathUse::Existing, why);
        if (host && std::filesystem::is_regular_file(*host)) {
            auto device = HostToDevicePath(*host);
            return FoundFile{*host, device ? *device : candidate};
        }
        // Otherwise the result stays ERROR_FILE_NOT_FOUND.
        if (why == ERROR_INVALID_NAME || why == ERROR_SERVICE_NOT_ACTIVE) error = why;
    }
    return std::nullopt;
}

}  // namespace platform
