// emuctl reg: read and change the device registry through the platform's own
// registry calls, exactly as a device program would.
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "emuctl.h"
#include "registry.h"
#include "utf.h"

namespace emuctl {
namespace {

const char* kUsage =
    "usage: emuctl reg get KEY [NAME]            a value, or all values of KEY\n"
    "       emuctl reg set KEY NAME TYPE DATA    TYPE: dword (decimal or 0x hex), sz, binary "
    "(hex)\n"
    "       emuctl reg del KEY [NAME]            a value, or KEY with everything below it\n"
    "       emuctl reg dump [KEY]                KEY and everything below it (default: all)\n"
    "  KEY starts with a root: HKCU, HKLM, HKCR, HKU or their long names, e.g.\n"
    "  'HKCU\\Software\\Tallowmere\\Hushwarden'. NAME '' is the key's default value.\n";

// The root handle, the root's long name (used in messages) and the rest of the path below the
// root.
struct KeyPath {
    HKEY root;
    std::u16string rootName;
    std::u16string sub;
};

// Splits at the first backslash and compares the head, ignoring case, with both the short and the
// long name of each root. For example, "hkcu\Software\X" gives HKEY_CURRENT_USER with sub
// "Software\X". "HKCU" alone gives an empty sub.
std::optional<KeyPath> ParseKey(const std::string& text) {
    static const struct {
        const char* shortName;
        const char* longName;
        HKEY root;
    } roots[] = {{"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                 {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                 {"HKU", "HKEY_USERS", HKEY_USERS}};
    std::string head = text.substr(0, text.find('\\'));
    // The head is shorter than the text only when a backslash exists; without one there is nothing
    // below the root.
    std::string rest = head.size() < text.size() ? text.substr(head.size() + 1) : "";
    for (const auto& r : roots) {
        if (strcasecmp(head.c_str(), r.shortName) == 0 || strcasecmp(head.c_str(), r.longName) == 0)
            return KeyPath{r.root, platform::ToUtf16(r.longName), platform::ToUtf16(rest)};
    }
    return std::nullopt;
}

std::string Quote(const std::u16string& s) {
    return "\"" + platform::ToUtf8(s) + "\"";
}

// A DWORD is shown as a number only when its data is exactly 4 bytes: 1 becomes "dword:00000001
// (1)". Other sizes fall through to hex. String data is read as UTF-16 units, so an odd last byte
// is dropped, and the text stops at its first zero unit.
std::string FormatValue(DWORD type, const std::vector<BYTE>& data) {
    // The longest DWORD form, "dword:" plus 8 hex digits and up to 10 decimal digits in brackets,
    // is 27 characters and fits.
    char buffer[32];
    if (type == REG_DWORD && data.size() == 4) {
        DWORD v;
        std::memcpy(&v, data.data(), 4);
        std::snprintf(buffer, sizeof buffer, "dword:%08x (%u)", v, v);
        return buffer;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::u16string text(data.size() / 2, u'\0');
        std::memcpy(text.data(), data.data(), text.size() * 2);
        if (auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
        return Quote(text);
    }
    // Types other than binary show their number, for example "hex(4):", with the bytes following
    // as comma-separated pairs.
    std::string out = type == REG_BINARY ? "hex:" : "hex(" + std::to_string(type) + "):";
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", data[i]);
        out += buffer;
    }
    return out;
}

std::string KeyError(const KeyPath& k, LONG rc) {
    std::string name = platform::ToUtf8(k.rootName + (k.sub.empty() ? u"" : u"\\" + k.sub));
    if (rc == ERROR_FILE_NOT_FOUND) return "no key " + name;
    return "cannot open " + name + " (error " + std::to_string(rc) + ")";
}

// Reads each value in two calls: the first gets the data size and the second reads the data.
// nameSize is reset because the first call overwrote it with the name's length. The loop ends at
// the first failure, which includes running out of values.
void PrintValues(HKEY key) {
    for (DWORD i = 0;; ++i) {
        WCHAR name[HW_MAX_VALUE_NAME + 1];
        DWORD nameSize = HW_MAX_VALUE_NAME + 1;
        DWORD type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        nameSize = HW_MAX_VALUE_NAME + 1;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        data.resize(size);
        // A value with an empty name is the key's default value and prints as "@".
        std::printf("%s=%s\n", nameSize ? Quote(name).c_str() : "@",
                    FormatValue(type, data).c_str());
    }
}

// Prints the key's header, its values and a blank line, then goes depth-first through each subkey.
// A subkey that cannot be opened is skipped with nothing printed.
void Dump(HKEY key, const std::u16string& path) {
    std::printf("[%s]\n", platform::ToUtf8(path).c_str());
    PrintValues(key);
    std::printf("\n");
    for (DWORD i = 0;; ++i) {
        WCHAR name[HW_MAX_KEY_NAME + 1];
        DWORD size = HW_MAX_KEY_NAME + 1;
        if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            Dump(sub, path + u"\\" + name);
            RegCloseKey(sub);
        }
    }
}

// Converts the typed text to the bytes the value will hold and sets regType to match. Any type
// other than dword, sz or binary gives no data.
std::optional<std::vector<BYTE>> ParseData(const std::string& type, const std::string& text,
                                           DWORD& regType) {
    std::vector<BYTE> data;
    if (type == "dword") {
        char* end = nullptr;
        errno = 0;
        // Base 0 takes "0x10" as 16 and a leading 0 as octal. Empty text, trailing characters, a
        // range error or anything above 32 bits is refused.
        unsigned long long v = std::strtoull(text.c_str(), &end, 0);
        if (text.empty() || *end || errno || v > 0xFFFFFFFFull) return std::nullopt;
        DWORD d = DWORD(v);
        data.resize(4);
        std::memcpy(data.data(), &d, 4);
        regType = REG_DWORD;
    } else if (type == "sz") {
        std::u16string s = platform::ToUtf16(text);
        // The stored string keeps its terminating zero, so "ab" becomes 6 bytes.
        data.resize((s.size() + 1) * 2);
        std::memcpy(data.data(), s.c_str(), data.size());
        regType = REG_SZ;
    } else if (type == "binary") {
        std::string hex;
        // Commas, spaces and colons are dropped first, so "0a,ff" and "0a ff" both become the
        // bytes 0x0a and 0xff. An odd count of digits is refused.
        for (char ch : text)
            if (ch != ',' && ch != ' ' && ch != ':') hex += ch;
        if (hex.size() % 2) return std::nullopt;
        for (size_t i = 0; i < hex.size(); i += 2) {
            char* end = nullptr;
            std::string byte = hex.substr(i, 2);
            long v = std::strtol(byte.c_str(), &end, 16);
            if (*end) return std::nullopt;
            data.push_back(BYTE(v));
        }
        regType = REG_BINARY;
    } else {
        return std::nullopt;
    }
    return data;
}

}  // namespace

int Reg(const Context& c, const Args& args) {
    if (WantsHelp(args, kUsage)) return 0;
    if (args.empty()) return Fail("reg: expected get, set, del or dump (see emuctl reg --help)");
    const std::string& verb = args[0];
    // The argument count is checked per verb before any key is parsed or the device is reached.
    bool known = (verb == "get" && (args.size() == 2 || args.size() == 3)) ||
                 (verb == "set" && args.size() == 5) ||
                 (verb == "del" && (args.size() == 2 || args.size() == 3)) ||
                 (verb == "dump" && args.size() <= 2);
    if (!known) return Fail("reg: wrong arguments for '" + verb + "' (see emuctl reg --help)");
    // A dump without KEY parses "HKLM" only so that k is set; that case is handled next by dumping
    // all four roots. Because "HKLM" always parses, the failure message reads args[1] only when it
    // exists.
    std::optional<KeyPath> k = ParseKey(args.size() > 1 ? args[1] : "HKLM");
    if (!k) return Fail("reg: '" + args[1] + "' does not start with HKCU, HKLM, HKCR or HKU");
    if (!ConnectDevice(c)) return 1;

    if (verb == "dump" && args.size() == 1) {
        for (auto [root, name] : {std::pair{HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
                                  std::pair{HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
                                  std::pair{HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
                                  std::pair{HKEY_USERS, u"HKEY_USERS"}})
            Dump(root, name);
        return 0;
    }
    if (verb == "set") {
        DWORD type = 0;
        auto data = ParseData(args[3], args[4], type);
        if (!data)
            return Fail("reg set: '" + args[4] + "' is not valid " + args[3] +
                        " data (types: dword, sz, binary)");
        HKEY key = nullptr;
        // Creates each missing key on the path, or opens the key if it exists, so a set can make a
        // new key.
        LONG rc =
            RegCreateKeyExW(k->root, k->sub.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr);
        if (rc != ERROR_SUCCESS) return Fail("reg set: " + KeyError(*k, rc));
        std::u16string name = platform::ToUtf16(args[2]);
        rc = RegSetValueExW(key, name.c_str(), 0, type, data->data(), DWORD(data->size()));
        RegCloseKey(key);
        return rc == ERROR_SUCCESS ? 0 : Fail("reg set: failed with error " + std::to_string(rc));
    }
    // A del with no NAME removes the key itself and does not open it first.
    if (verb == "del" && args.size() == 2) {
        LONG rc = RegDeleteKeyW(k->root, k->sub.c_str());
        return rc == ERROR_SUCCESS ? 0 : Fail("reg del: " + KeyError(*k, rc));
    }

    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(k->root, k->sub.c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return Fail("reg " + verb + ": " + KeyError(*k, rc));
    int result = 0;
    std::u16string full = k->rootName + (k->sub.empty() ? u"" : u"\\" + k->sub);
    if (verb == "dump") {
        Dump(key, full);
    } else if (verb == "get" && args.size() == 2) {
        PrintValues(key);
    } else if (verb == "get") {
        std::u16string name = platform::ToUtf16(args[2]);
        DWORD type = 0, size = 0;
        // The first query gets only the size. Any failure in either query is reported as no such
        // value.
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        std::vector<BYTE> data(size);
        if (rc == ERROR_SUCCESS)
            rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (rc == ERROR_SUCCESS)
            std::printf("%s\n", FormatValue(type, data).c_str());
        else
            result = Fail("reg get: no value '" + args[2] + "' in " + platform::ToUtf8(full));
    } else {
        std::u16string name = platform::ToUtf16(args[2]);
        rc = RegDeleteValueW(key, name.c_str());
        if (rc != ERROR_SUCCESS)
            result = Fail("reg del: no value '" + args[2] + "' in " + platform::ToUtf8(full));
    }
    // Reached by every verb that opened the key, so the key is closed after a get, a value delete
    // or a dump.
    RegCloseKey(key);
    return result;
}

}  // namespace emuctl
