/*
 * Turns a package description into a Package: each line is split into words by SplitWords, and its
 * first word picks the field it fills. Sources are resolved on this machine against the build
 * folder or the description's own folder. Relative device names are joined to the install folder
 * as known at that line, so a folder line must come before them. A tree line is expanded here into
 * one entry per regular file, and every source is checked to exist, so any mistake stops the read
 * with the file name and line number.
 */
#include "package.h"

#include <fstream>
#include <sstream>

#include "utf16.h"

namespace hw::installer {
namespace {

namespace fs = std::filesystem;

// The words of a line: blanks separate, double quotes group, # ends the line.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quoted word runs to the next double quote, with no escapes; "" gives an empty word
            // and blanks inside stay, so "a b" is one word.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quote is not closed";
                return false;
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // An unquoted word ends only at a blank, so a quote or # inside it, as in a#b, stays
            // part of the word.
            size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

}  // namespace

std::optional<Package> ReadPackage(const fs::path& file, const fs::path& build,
                                   std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    Package package;
    fs::path packageDir = file.parent_path();
    std::string line;
    int number = 0;
    // number is the line being read, counted from 1, so every message names the line that failed.
    auto fail = [&](const std::string& why) {
        error = file.string() + ":" + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    // Strips the prefix and joins the rest to its folder: build:bin/Setup.dll becomes the build
    // folder / bin/Setup.dll; any other prefix is refused.
    auto source = [&](const std::string& word, fs::path& path) -> bool {
        if (word.rfind("build:", 0) == 0)
            path = build / word.substr(6);
        else if (word.rfind("package:", 0) == 0)
            path = packageDir / word.substr(8);
        else
            return false;
        return true;
    };
    // A relative device name goes into the install folder.
    auto target = [&](const std::string& word) {
        std::u16string name = Utf8ToUtf16(word);
        // A name starting with a backslash is already a device path and is kept; "." names the
        // folder itself; with folder \Program Files\App, App.exe becomes \Program
        // Files\App\App.exe.
        if (!name.empty() && name[0] == u'\\') return name;
        if (name == u".") return package.folder;
        return package.folder + u"\\" + name;
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> w;
        std::string why;
        if (!SplitWords(line, w, why)) return fail(why);
        if (w.empty()) continue;
        const std::string& directive = w[0];
        // A known directive with the wrong number of words falls through to "not understood"; a
        // repeated name, folder, key, shortcut or setup line replaces the earlier one.
        if (directive == "name" && w.size() == 2) {
            package.name = Utf8ToUtf16(w[1]);
        } else if (directive == "folder" && w.size() == 2) {
            package.folder = Utf8ToUtf16(w[1]);
            if (package.folder.empty() || package.folder[0] != u'\\')
                return fail("the folder must be a device path starting with \\");
        } else if ((directive == "file" || directive == "utf16" || directive == "tree") &&
                   w.size() == 3) {
            if (package.folder.empty() && w[2][0] != '\\')
                return fail("a relative device name needs a folder line before it");
            fs::path from;
            if (!source(w[1], from)) return fail("a source starts with build: or package:");
            std::error_code ec;
            if (directive == "tree") {
                if (!fs::is_directory(from, ec)) return fail("no such folder: " + from.string());
                for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end;
                     it.increment(ec)) {
                    if (!it->is_regular_file()) continue;
                    // Each file keeps its place under the tree's target: icons/a.png below the
                    // source, with target ".", goes to the folder's icons\a.png.
                    std::string relative = fs::relative(it->path(), from).string();
                    for (char& c : relative)
                        if (c == '/') c = '\\';
                    package.files.push_back(
                        {it->path(), target(w[2]) + u"\\" + Utf8ToUtf16(relative)});
                }
                if (ec) return fail("cannot list " + from.string() + ": " + ec.message());
            } else {
                if (!fs::is_regular_file(from, ec)) return fail("no such file: " + from.string());
                package.files.push_back({from, target(w[2]), directive == "utf16"});
            }
        } else if (directive == "key" && w.size() == 2) {
            package.settingsKey = Utf8ToUtf16(w[1]);
        } else if (directive == "value" && w.size() == 4) {
            if (package.settingsKey.empty()) return fail("a value needs a key line before it");
            PackageValue value;
            value.name = Utf8ToUtf16(w[1]);
            if (w[2] == "sz") {
                value.isText = true;
                value.text = Utf8ToUtf16(w[3]);
            } else if (w[2] == "dword") {
                char* end = nullptr;
                // Base 0 lets the number be written as 0x10 (16) or in decimal; end must reach the
                // string's end, so 12abc is refused.
                unsigned long n = std::strtoul(w[3].c_str(), &end, 0);
                if (!end || *end || w[3].empty()) return fail("not a number: " + w[3]);
                value.number = std::uint32_t(n);
            } else {
                return fail("a value is sz or dword");
            }
            package.values.push_back(value);
        } else if (directive == "shortcut" && w.size() == 3) {
            package.shortcut = Utf8ToUtf16(w[1]);
            package.shortcutTarget = target(w[2]);
        } else if (directive == "setup" && w.size() == 2) {
            fs::path from;
            if (!source(w[1], from)) return fail("a source starts with build: or package:");
            std::error_code ec;
            if (!fs::is_regular_file(from, ec)) return fail("no such file: " + from.string());
            package.setup = from;
        } else {
            return fail("not understood: " + line);
        }
    }
    // Checked after the last line, so a description without these is refused even when every other
    // line is right.
    if (package.name.empty()) return fail("the package has no name line");
    if (package.folder.empty()) return fail("the package has no folder line");
    return package;
}

}  // namespace hw::installer
