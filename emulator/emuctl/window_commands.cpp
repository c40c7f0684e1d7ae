// emuctl windows and post.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "client/host_call.h"
#include "emuctl.h"
#include "utf.h"
#include "windows.h"

namespace emuctl {
namespace {

// A number in decimal or 0x hex; false when the text is not one.
bool ParseNumber(const std::string& text, unsigned long long& out) {
    // strtoull would read an empty string as 0 with end at its start, so it is refused first.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 lets strtoull pick the base from the prefix: '0x1F' and '31' both give 31; errno
    // catches values above the range.
    out = std::strtoull(text.c_str(), &end, 0);
    // Trailing characters make it false: '12abc' stops end at 'a'.
    return !*end && errno == 0;
}

}  // namespace

int Windows(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl windows\n"
        "  Lists every window, top-level windows front to back with their children\n"
        "  indented: handle, owner pid, class, text, visible, control id, rectangle.\n"
        "  '*' marks the foreground window.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("windows: unexpected argument '" + args[0] + "'");
    if (!ConnectDevice(c)) return 1;
    auto r = platform::CallHost(hw::proto::ListWindows{});
    if (!r) return Fail("windows: the host did not answer");
    std::printf("  %-10s %-7s %-24s %-24s %-7s %s\n", "HWND", "PID", "CLASS", "TEXT", "VISIBLE",
                "ID RECT");
    for (const auto& w : r->windows) {
        // Depth is found by walking parent handles through the list: a child of a child of a
        // top-level window has depth 2 and is indented 4 spaces. A parent absent from the list
        // ends the walk.
        int depth = 0;
        for (std::uint64_t parent = w.parent; parent;) {
            ++depth;
            std::uint64_t next = 0;
            for (const auto& other : r->windows)
                if (other.hwnd == parent) next = other.parent;
            parent = next;
        }
        std::string cls = std::string(size_t(depth) * 2, ' ') + platform::ToUtf8(w.className);
        std::printf("%c 0x%-8llx %-7u %-24s %-24s %-7s %u %d,%d %dx%d\n",
                    w.hwnd == r->foreground ? '*' : ' ', static_cast<unsigned long long>(w.hwnd),
                    w.pid, cls.c_str(), ("\"" + platform::ToUtf8(w.text) + "\"").c_str(),
                    w.visible ? "yes" : "no", w.id, w.x, w.y, w.width, w.height);
    }
    return 0;
}

int Post(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl post HWND|CLASS MSG WPARAM LPARAM\n"
        "  Posts a message to a window, named by its handle (0x...) or by the class of a\n"
        "  top-level window. MSG, WPARAM and LPARAM are numbers (decimal or 0x hex); MSG\n"
        "  may also be WM_COMMAND, WM_CLOSE or WM_USER+N.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.size() != 4)
        return Fail("post: expected HWND|CLASS MSG WPARAM LPARAM (see emuctl post --help)");
    // All numbers are parsed before connecting, so a bad argument fails without reaching the
    // device.
    unsigned long long msg = 0, wParam = 0, lParam = 0, hwnd = 0;
    const std::string& m = args[1];
    // WM_USER+N adds N to WM_USER; a plain number must fit in 32 bits to be accepted as a message.
    if (m == "WM_COMMAND")
        msg = WM_COMMAND;
    else if (m == "WM_CLOSE")
        msg = WM_CLOSE;
    else if (m.rfind("WM_USER+", 0) == 0 && ParseNumber(m.substr(8), msg))
        msg += WM_USER;
    else if (!ParseNumber(m, msg) || msg > 0xFFFFFFFF)
        return Fail("post: '" + m + "' is not a message number");
    if (!ParseNumber(args[2], wParam)) return Fail("post: '" + args[2] + "' is not a number");
    if (!ParseNumber(args[3], lParam)) return Fail("post: '" + args[3] + "' is not a number");
    if (!ConnectDevice(c)) return 1;
    HWND target = nullptr;
    // Only text starting with '0x' that parses whole is a handle; anything else, such as '0xZZ',
    // is looked up as a class name.
    if (args[0].rfind("0x", 0) == 0 && ParseNumber(args[0], hwnd)) {
        target = reinterpret_cast<HWND>(hwnd);
    } else {
        std::u16string cls = platform::ToUtf16(args[0]);
        // FindWindowW with a null title matches the class alone.
        target = FindWindowW(cls.c_str(), nullptr);
        if (!target) return Fail("post: no top-level window of class '" + args[0] + "'");
    }
    // The casts cut each value to the width of UINT, WPARAM and LPARAM; a false result is reported
    // as a missing window.
    if (!PostMessageW(target, UINT(msg), WPARAM(wParam), LPARAM(lParam)))
        return Fail("post: no window " + args[0]);
    return 0;
}

}  // namespace emuctl
