// Files and folders of a device that only its owner may read: the console's
// address carries its access token, the config the SIM's PIN, the database the
// registry and the event log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hw {

// Creates `dir` and its missing parents, and makes `dir` itself 0700.
bool MakePrivateDir(const std::filesystem::path& dir, std::string& error);

// Writes `text` as the whole of `file`, readable by the owner only. The text goes
// into a new file created with mode 0600 (the umask can only narrow it) that is
// then renamed over `file`: no reader ever sees the file with wider rights or
// half written, and a file an older host left with wider rights is replaced,
// never written into.
bool WritePrivateFile(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace hw
