/*
 * Installs a package onto the emulated device and removes it again, working through the device's
 * file and registry calls. Install copies in an optional setup library and calls its Install_Init
 * and Install_Exit hooks around the copying of files. It also writes a shortcut, first-time
 * settings values and an Apps key, and saves a record file under \Windows. Uninstall reads that
 * record back to delete the files, the emptied folders and the settings keys, calling the
 * Uninstall hooks. A reinstall merges the earlier record into the new one. Host paths for stream
 * I/O come from ResolveDevicePath, while folder and registry work uses device paths directly.
 */
#include "installer.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "device_path_resolve.h"
#include "utf16.h"
#include "windows.h"

namespace hw::installer {
namespace {

namespace fs = std::filesystem;

using InstallInitProc = int (*)(HWND, BOOL, BOOL, LPCWSTR);
using InstallExitProc = int (*)(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD);
using UninstallInitProc = int (*)(HWND, LPCWSTR);
using UninstallExitProc = int (*)(HWND);

// The trailing backslash lets a package name be appended to form its subkey.
const std::u16string kAppsKey = u"Software\\Apps\\";

// Where the installer keeps what it installed, and the setup library for the removal.
std::u16string RecordPath(const std::u16string& name) {
    // Both files are keyed by package name under \Windows, where Uninstall looks for them later.
    return u"\\Windows\\" + name + u".unload";
}
std::u16string SetupPath(const std::u16string& name) {
    return u"\\Windows\\" + name + u".setup.dll";
}

std::u16string Parent(const std::u16string& path) {
    size_t cut = path.find_last_of(u'\\');
    // "\Apps\Game\a.exe" gives "\Apps\Game", and "\Apps" gives "", which stops MakeFolders at the
    // root.
    return cut == std::u16string::npos || cut == 0 ? u"" : path.substr(0, cut);
}

// Makes every folder on the way to `folder`; remembers the ones it made.
void MakeFolders(const std::u16string& folder, std::vector<std::u16string>* made) {
    // Anything already there, file or folder, counts as existing. Recursing first creates the
    // folders outermost first, so `made` lists parents before their children.
    if (folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    MakeFolders(Parent(folder), made);
    // Only folders actually created are remembered, and a failed creation is not reported.
    if (CreateDirectoryW(folder.c_str(), nullptr) && made) made->push_back(folder);
}

std::optional<fs::path> HostPath(const fs::path& root, const std::u16string& device,
                                 std::string& error) {
    std::uint32_t code = 0;
    // Resolved for creation, so the target need not exist yet.
    auto path = ResolveDevicePath(root, device, DevicePathUse::Create, code);
    if (!path)
        error =
            Utf16ToUtf8(device) + ": not a usable device path (error " + std::to_string(code) + ")";
    return path;
}

// Each file is written beside its target and renamed over it: a program of
// the package that is running keeps the file it was started from (writing
// into it would fail with "Text file busy"), and a failed copy leaves the
// installed file as it was.
bool CopyIn(const PackageFile& file, const fs::path& root, std::string& error) {
    // Folders made here go unrecorded; Install has already made and recorded them before calling.
    MakeFolders(Parent(file.target), nullptr);
    auto to = HostPath(root, file.target, error);
    if (!to) return false;
    fs::path partial = *to;
    // The partial file sits in the target's own folder (e.g. "a.exe.installing"), so the rename
    // stays within one directory.
    partial += ".installing";
    bool written = false;
    std::error_code ec;
    if (!file.utf16) {
        written = fs::copy_file(file.source, partial, fs::copy_options::overwrite_existing, ec);
        if (!written) error = "cannot copy " + file.source.string() + ": " + ec.message();
    } else {
        // The text is rewritten as UTF-16 little-endian with CRLF line endings and no byte order
        // mark: 'A' becomes the bytes 0x41 0x00.
        std::ifstream in(file.source);
        if (!in) {
            error = "cannot read " + file.source.string();
            return false;
        }
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        std::string line;
        while (std::getline(in, line)) {
            // A CR is stripped first, so CRLF input does not end up as CR CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::u16string text = Utf8ToUtf16(line) + u"\r\n";
            for (char16_t c : text) out.put(char(c & 0xFF)).put(char(c >> 8));
        }
        out.close();
        // Checked after close, so a failure during the final flush also counts.
        written = bool(out);
        if (!written) error = "cannot write " + Utf16ToUtf8(file.target);
    }
    if (written) {
        // The rename replaces an existing target in one step.
        fs::rename(partial, *to, ec);
        if (ec) error = "cannot put " + Utf16ToUtf8(file.target) + " in place: " + ec.message();
        if (!ec) return true;
    }
    // The partial file is removed after any failure; an error from the removal itself is not
    // reported.
    fs::remove(partial, ec);
    return false;
}

bool WriteShortcut(const Package& package, const fs::path& root, std::string& error) {
    MakeFolders(Parent(package.shortcut), nullptr);
    auto to = HostPath(root, package.shortcut, error);
    if (!to) return false;
    std::string command = "\"" + Utf16ToUtf8(package.shortcutTarget) + "\"";
    std::ofstream out(*to, std::ios::trunc);
    // Written as a length, a '#' and the quoted command: "\Apps\a.exe" becomes 13#"\Apps\a.exe".
    // The length counts UTF-8 bytes.
    out << command.size() << "#" << command << "\r\n";
    if (!out) error = "cannot write the shortcut " + Utf16ToUtf8(package.shortcut);
    return bool(out);
}

bool WriteSettings(const Package& package, std::string& error) {
    // A package without a settings key writes nothing and succeeds.
    if (package.settingsKey.empty()) return true;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, package.settingsKey.c_str(), 0, nullptr, 0, 0, nullptr,
                        &key, &disposition) != ERROR_SUCCESS) {
        error = "cannot create the settings key " + Utf16ToUtf8(package.settingsKey);
        return false;
    }
    for (const PackageValue& value : package.values) {
        // First values only: a reinstallation keeps what the user set.
        if (RegQueryValueExW(key, value.name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            continue;
        // The size is in bytes and includes the terminator: "abc" takes 8.
        if (value.isText)
            RegSetValueExW(key, value.name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.text.c_str()),
                           DWORD((value.text.size() + 1) * sizeof(char16_t)));
        else
            RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&value.number), 4);
    }
    RegCloseKey(key);
    return true;
}

// The record of an installation: the install folder, then each line a kind
// letter and a device path (f file, d folder made, k settings key).
struct Record {
    std::u16string folder;
    std::vector<std::pair<char, std::u16string>> entries;
};

bool SaveRecord(const std::u16string& name, const Record& record, const fs::path& root,
                std::string& error) {
    auto to = HostPath(root, RecordPath(name), error);
    if (!to) return false;
    std::ofstream out(*to, std::ios::trunc);
    out << Utf16ToUtf8(record.folder) << "\n";
    for (const auto& [kind, path] : record.entries) out << kind << " " << Utf16ToUtf8(path) << "\n";
    if (!out) error = "cannot write the installation record";
    return bool(out);
}

std::optional<Record> LoadRecord(const std::u16string& name, const fs::path& root) {
    std::uint32_t code = 0;
    auto from = ResolveDevicePath(root, RecordPath(name), DevicePathUse::Existing, code);
    if (!from) return std::nullopt;
    std::ifstream in(*from);
    Record record;
    std::string line;
    // An empty record file counts as no installation.
    if (!std::getline(in, line)) return std::nullopt;
    record.folder = Utf8ToUtf16(line);
    while (std::getline(in, line))
        if (line.size() > 2) record.entries.emplace_back(line[0], Utf8ToUtf16(line.substr(2)));
    return record;
}

template <class Proc>
Proc Hook(HMODULE setup, LPCWSTR name) {
    // Without a setup library every hook is null, so callers simply skip the hooks.
    return setup ? reinterpret_cast<Proc>(GetProcAddressW(setup, name)) : nullptr;
}

}  // namespace

bool Install(const Package& package, const fs::path& root, const Progress& progress,
             std::string& error) {
    // An earlier record marks a reinstall; this is passed to Install_Init and merged into the new
    // record.
    std::optional<Record> earlier = LoadRecord(package.name, root);
    bool previously = bool(earlier);
    HMODULE setup = nullptr;
    if (package.setup) {
        // The library lives at the setup path so that Uninstall can load it. It is not recorded as
        // an 'f' entry; Uninstall deletes it at the very end.
        PackageFile library{*package.setup, SetupPath(package.name)};
        if (!CopyIn(library, root, error)) return false;
        setup = LoadLibraryW(library.target.c_str());
        if (!setup) {
            error = "the setup library " + package.setup->string() + " cannot be loaded";
            return false;
        }
    }
    if (auto init = Hook<InstallInitProc>(setup, u"Install_Init")) {
        progress("Install_Init");
        // A nonzero return cancels the installation before any package file is copied.
        if (init(nullptr, TRUE, previously, package.folder.c_str()) != 0) {
            FreeLibrary(setup);
            error = "the setup library cancelled the installation";
            return false;
        }
    }
    Record record{package.folder, {}};
    std::vector<std::u16string> made;
    MakeFolders(package.folder, &made);
    bool ok = true;
    WORD failedFiles = 0;
    // A failed file does not stop the others. `error` keeps the last failure, and the count goes
    // to Install_Exit.
    for (const PackageFile& file : package.files) {
        MakeFolders(Parent(file.target), &made);
        if (!CopyIn(file, root, error)) {
            ok = false;
            ++failedFiles;
            continue;
        }
        record.entries.emplace_back('f', file.target);
        progress("copied " + Utf16ToUtf8(file.target));
    }
    if (!package.shortcut.empty()) {
        MakeFolders(Parent(package.shortcut), &made);
        if (WriteShortcut(package, root, error)) {
            record.entries.emplace_back('f', package.shortcut);
            progress("shortcut " + Utf16ToUtf8(package.shortcut));
        } else {
            ok = false;
        }
    }
    // Appended outermost first, in the order MakeFolders made them; Uninstall walks entries
    // backwards to remove the deepest first.
    for (const std::u16string& folder : made) record.entries.emplace_back('d', folder);
    // An update keeps what the earlier installation made, so that a removal
    // takes it all away.
    if (earlier) {
        // Entries are compared by letter and path, so a file dropped from the new package stays
        // recorded and is still removed later.
        for (const auto& entry : earlier->entries)
            if (std::find(record.entries.begin(), record.entries.end(), entry) ==
                record.entries.end())
                record.entries.push_back(entry);
    }
    if (WriteSettings(package, error)) {
        // The key is recorded only after it has been written.
        if (!package.settingsKey.empty()) record.entries.emplace_back('k', package.settingsKey);
    } else {
        ok = false;
    }
    HKEY apps = nullptr;
    DWORD disposition = 0;
    std::u16string appsKey = kAppsKey + package.name;
    // The Apps key is written even after earlier failures, and failing to create it does not
    // change the result.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, appsKey.c_str(), 0, nullptr, 0, 0, nullptr, &apps,
                        &disposition) == ERROR_SUCCESS) {
        DWORD one = 1;
        RegSetValueExW(apps, u"Instl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
        RegSetValueExW(apps, u"InstlDir", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(package.folder.c_str()),
                       DWORD((package.folder.size() + 1) * sizeof(char16_t)));
        RegCloseKey(apps);
    }
    // The record is saved even after partial failure, so whatever did get installed can still be
    // removed.
    if (!SaveRecord(package.name, record, root, error)) ok = false;
    if (auto exit = Hook<InstallExitProc>(setup, u"Install_Exit")) {
        progress("Install_Exit");
        // Only the failed-file count is reported; the other counts are passed as zero.
        exit(nullptr, package.folder.c_str(), 0, failedFiles, 0, 0, 0);
    }
    if (setup) FreeLibrary(setup);
    return ok;
}

bool Uninstall(const std::u16string& name, const fs::path& root, const Progress& progress,
               std::string& error) {
    std::optional<Record> record = LoadRecord(name, root);
    if (!record) {
        error = Utf16ToUtf8(name) + " is not installed";
        return false;
    }
    std::u16string setupPath = SetupPath(name);
    // The setup library is loaded only if it is present at its device path.
    HMODULE setup = GetFileAttributesW(setupPath.c_str()) != INVALID_FILE_ATTRIBUTES
                        ? LoadLibraryW(setupPath.c_str())
                        : nullptr;
    if (auto init = Hook<UninstallInitProc>(setup, u"Uninstall_Init")) {
        progress("Uninstall_Init");
        // A nonzero return cancels the removal before anything is deleted.
        if (init(nullptr, record->folder.c_str()) != 0) {
            FreeLibrary(setup);
            error = "the setup library cancelled the removal";
            return false;
        }
    }
    // Files go first so that their folders can become empty; a delete that fails is skipped
    // silently.
    for (const auto& [kind, path] : record->entries)
        if (kind == 'f' && DeleteFileW(path.c_str())) progress("removed " + Utf16ToUtf8(path));
    // Folders the installation made, deepest first, when nothing else is left in them.
    for (auto it = record->entries.rbegin(); it != record->entries.rend(); ++it)
        if (it->first == 'd') RemoveDirectoryW(it->second.c_str());
    for (const auto& [kind, path] : record->entries)
        if (kind == 'k') RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppsKey + name).c_str());
    if (auto exit = Hook<UninstallExitProc>(setup, u"Uninstall_Exit")) {
        progress("Uninstall_Exit");
        exit(nullptr);
    }
    if (setup) FreeLibrary(setup);
    // Deleted only after FreeLibrary, so the library file is no longer loaded.
    DeleteFileW(setupPath.c_str());
    DeleteFileW(RecordPath(name).c_str());
    // Succeeds once the record was found, whatever the individual deletions did.
    return true;
}

}  // namespace hw::installer
