// emuctl key and type: pressing the device's keys.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "client/host_call.h"
#include "emuctl.h"
#include "key_names.h"
#include "windows.h"

namespace emuctl {
namespace {

// A key or the stylus is held down at most a minute of device time: a long
// press on the phone is a second or two, and a held key repeats ten times a
// second, so a longer hold is a mistake, not a press.
constexpr long kMaxHoldMs = 60'000;

// Returns true only when the host answered and reported status 0; a missing reply counts as a
// failure just like a non-zero status. `repeat` is 0 for the first press, and Key passes 1, 2, 3…
// for each auto-repeat.
bool Send(std::uint32_t vk, bool down, std::uint32_t repeat = 0) {
    auto r = platform::CallHost(hw::proto::KeyInput{vk, down, true, repeat});
    return r && r->status == 0;
}

// The key that types `ch`; 0 when the device has none.
std::uint32_t KeyOf(char ch) {
    // Letters and digits map to their upper-case ASCII code, which is also their virtual key code,
    // so 'a' and 'A' both give 0x41. Type adds the shift for capitals. The cast to unsigned char
    // keeps bytes above 127 from reaching isalnum as negative values.
    if (std::isalnum(static_cast<unsigned char>(ch)))
        return std::uint32_t(std::toupper(static_cast<unsigned char>(ch)));
    switch (ch) {
        case '*':
            return VK_TSTAR;
        case '#':
            return VK_TPOUND;
        case ' ':
            return VK_SPACE;
        case '-':
            return VK_OEM_MINUS;
        case '.':
            return VK_OEM_PERIOD;
        case '/':
            return VK_OEM_2;
        case '\\':
            return VK_OEM_5;
    }
    // Any other character, such as '!' or a byte of a multi-byte UTF-8 character, gives 0, and
    // Type rejects it before connecting.
    return 0;
}

}  // namespace

int Key(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl key NAME|VK [--down|--up|--hold MS]\n"
        "  Presses one of the device's keys: soft1 soft2 talk end up down left right action\n"
        "  home back star pound volumeup volumedown record power app1..app6 space backspace\n"
        "  shift, a digit or letter, or a virtual key number (0x70). Without an option the\n"
        "  key is pressed and released; --hold keeps it down MS device milliseconds, with\n"
        "  auto-repeat after 500 ms every 100 ms (MS at most 60000).\n";
    if (WantsHelp(args, usage)) return 0;
    // No valid form has more than three words: NAME, an option and at most one value.
    if (args.empty() || args.size() > 3)
        return Fail("key: expected NAME|VK [--down|--up|--hold MS] (see emuctl key --help)");
    auto vk = hw::ParseKey(args[0]);
    if (!vk) return Fail("key: '" + args[0] + "' is no key name or number (see emuctl key --help)");
    std::string mode = args.size() > 1 ? args[1] : "";
    long hold = 0;
    if (mode == "--hold") {
        char* end = nullptr;
        // A missing MS sets hold to -1, and `hold <= 0` then stops the check before `*end` is
        // read, since `end` is still null in that case.
        hold = args.size() == 3 ? std::strtol(args[2].c_str(), &end, 10) : -1;
        if (hold <= 0 || hold > kMaxHoldMs || *end)
            return Fail("key: --hold expects milliseconds from 1 to " + std::to_string(kMaxHoldMs));
    } else if (!mode.empty() && ((mode != "--down" && mode != "--up") || args.size() != 2)) {
        return Fail("key: unknown option '" + mode + "'");
    }
    // All arguments are checked before connecting, so bad input never reaches the device.
    if (!ConnectDevice(c)) return 1;
    bool ok = true;
    // --up only releases the key; every other mode presses it first.
    if (mode != "--up") ok = Send(*vk, true);
    if (hold > 0) {
        // The platform's typematic: the first repeat after 500 ms, then every 100 ms.
        long held = 0;
        std::uint32_t repeat = 0;
        // Trace for --hold 750: it sleeps 500 and sends repeat 1, sleeps 100 (repeat 2), sleeps
        // 100 (repeat 3), then stops at next=800. The sleep after the loop then adds the last 50.
        // A hold of 500 or less sends no repeat at all.
        for (long next = 500; ok && next < hold; next += 100) {
            Sleep(DWORD(next - held));
            held = next;
            ok = Send(*vk, true, ++repeat);
        }
        // Sleeps whatever is left of the hold after the last repeat, so the total time down equals
        // hold.
        Sleep(DWORD(hold - held));
    }
    // The release is skipped for --down, which leaves the key held, and also after any failed
    // send.
    if (ok && mode != "--down") ok = Send(*vk, false);
    return ok ? 0 : Fail("key: the host did not take the key");
}

int Type(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl type TEXT\n"
        "  Types TEXT on the device's keys: digits, letters (capitals with shift), * #,\n"
        "  spaces and the keyboard's - . / \\.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.size() != 1) return Fail("type: expected one TEXT argument (quote it)");
    // Every character is checked first, so text with one unsupported character sends no keys at
    // all.
    for (char ch : args[0])
        if (!KeyOf(ch)) return Fail(std::string("type: the device has no key for '") + ch + "'");
    if (!ConnectDevice(c)) return 1;
    for (char ch : args[0]) {
        std::uint32_t vk = KeyOf(ch);
        // Only capital letters are shifted; digits, lower case and symbols go unshifted.
        bool shift = std::isupper(static_cast<unsigned char>(ch));
        // Each character is a down/up pair, wrapped in shift down/up for capitals. The && chain
        // stops at the first send the host refuses.
        bool ok = (!shift || Send(VK_SHIFT, true)) && Send(vk, true) && Send(vk, false) &&
                  (!shift || Send(VK_SHIFT, false));
        if (!ok) return Fail("type: the host did not take the key");
    }
    return 0;
}

}  // namespace emuctl

namespace emuctl {

int Tap(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl tap X Y [--hold MS]\n"
        "  Taps the screen at pixel (X, Y): the stylus goes down and, after MS device\n"
        "  milliseconds (default at once, at most 60000), up again.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.size() != 2 && args.size() != 4)
        return Fail("tap: expected X Y [--hold MS] (see emuctl tap --help)");
    // `!*end` requires strtol to have used the whole argument, so "12px" is rejected.
    char* end = nullptr;
    long x = std::strtol(args[0].c_str(), &end, 10);
    bool ok = !*end;
    long y = std::strtol(args[1].c_str(), &end, 10);
    ok = ok && !*end;
    long hold = 0;
    if (args.size() == 4) {
        hold = std::strtol(args[3].c_str(), &end, 10);
        // The third word must be exactly --hold, and a hold of 0 is allowed here, unlike in Key.
        ok = ok && args[2] == "--hold" && !*end && hold >= 0;
        if (ok && hold > kMaxHoldMs)
            return Fail("tap: --hold expects milliseconds from 0 to " + std::to_string(kMaxHoldMs));
    }
    if (!ok) return Fail("tap: X, Y and MS are whole numbers (see emuctl tap --help)");
    if (!ConnectDevice(c)) return 1;
    // A refused stylus-down is reported as a point off the screen; no up event is sent then.
    auto down = platform::CallHost(hw::proto::TapInput{std::int32_t(x), std::int32_t(y), true});
    if (!down || down->status != 0)
        return Fail("tap: (" + args[0] + ", " + args[1] + ") is not on the screen");
    // With hold 0 the stylus comes up right away.
    if (hold > 0) Sleep(DWORD(hold));
    auto up = platform::CallHost(hw::proto::TapInput{std::int32_t(x), std::int32_t(y), false});
    return up && up->status == 0 ? 0 : Fail("tap: the host did not take the tap");
}

}  // namespace emuctl
