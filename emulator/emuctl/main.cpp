// emuctl [--device DIR] COMMAND [ARGS]: creates, starts, inspects and drives an
// emulated device.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "emuctl.h"

namespace {

// Printed to stdout for --help with exit code 0, and to stderr with exit code 2 when no command is
// given.
const char* kUsage =
    "usage: emuctl [--device DIR] COMMAND [ARGS]\n"
    "  The device is DIR (default .device).\n"
    "commands:\n"
    "  init      create a device (folders, empty registry, hardware profile)\n"
    "  start     start the device host in the background\n"
    "  stop      shut the device down\n"
    "  status    is the device running, and its clock\n"
    "  console   the web console's address: console [--new-token]\n"
    "  time      get | set TIME | rate R | warp: the device clock\n"
    "  reg       get | set | del | dump: the device registry\n"
    "  ps        the device's running programs\n"
    "  run       start a device program: run PATH [ARGS]\n"
    "  log       the device's event log: log [--follow] [--since TIME]\n"
    "  boot      start a stopped device, or reboot a running one\n"
    "  shutdown  shut the device down cleanly (like stop)\n"
    "  power     off | on: put the device to sleep, or wake it\n"
    "  notify    set a notification: notify --at TIME --app PATH [--args TEXT]\n"
    "  notifications  the pending notifications: due time, program, argument\n"
    "  windows   the window tree: handle, owner, class, text, visible\n"
    "  post      post a message: post HWND|CLASS MSG WPARAM LPARAM\n"
    "  key       press a key: key NAME|VK [--down|--up|--hold MS]\n"
    "  type      type text on the keys: type TEXT\n"
    "  tap       tap the screen: tap X Y [--hold MS]\n"
    "  screenshot  the screen as the user sees it: screenshot FILE.png\n"
    "  call      the phone call: call [incoming NUMBER [--name NAME] | incoming --withheld | end]\n"
    "  sms       the text messages the device has sent\n"
    "  calendar  add | import FILE.ics | list: the device's appointments\n"
    "  radio     the radios: radio [phone|bluetooth|wifi on|off]\n"
    "  sim       the SIM card: sim [unlock PIN]\n"
    "  install   install a package: install [--build DIR] PACKAGE.pkg\n"
    "  uninstall remove an installed package: uninstall NAME\n"
    "  snapshot  save | restore | list | delete: whole copies of the device\n"
    "  preview   what the schedule will do over the next days: preview [--days N]\n"
    "Every command has --help.\n";

}  // namespace

int main(int argc, char** argv) {
    emuctl::Context context;
    // Relative, so the default device is .device in the current directory.
    context.device = ".device";
    char self[4096];
    // readlink adds no terminating NUL and returns the byte count, so the path is built from
    // exactly n bytes. When it fails, toolDir falls back to ".". Install's default build folder is
    // derived from toolDir.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    context.toolDir = n > 0 ? std::filesystem::path(std::string(self, size_t(n))).parent_path()
                            : std::filesystem::path(".");

    int i = 1;
    // Global options are read only before the command word: the first argument without a leading
    // '-' is the command. Everything after it goes to the command unchanged, so in `emuctl key
    // home --down` the --down reaches Key.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        // --device with no value after it falls through to the unknown-option error.
        if (!std::strcmp(argv[i], "--device") && i + 1 < argc) {
            context.device = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            return emuctl::Fail(std::string("unknown option '") + argv[i] +
                                "' (see emuctl --help)");
        }
    }
    // A missing command gives exit code 2, which sets it apart from the 1 that Fail returns.
    if (i >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[i];
    // The command's arguments leave out the command word itself.
    emuctl::Args args(argv + i + 1, argv + argc);
    // The table is built once, and lookups are exact and case-sensitive. Adding a command needs an
    // entry here plus its declaration in emuctl.h.
    static const std::map<std::string, int (*)(const emuctl::Context&, const emuctl::Args&)>
        commands = {{"init", emuctl::Init},
                    {"start", emuctl::Start},
                    {"stop", emuctl::Stop},
                    {"status", emuctl::Status},
                    {"console", emuctl::Console},
                    {"time", emuctl::Time},
                    {"reg", emuctl::Reg},
                    {"ps", emuctl::Ps},
                    {"run", emuctl::Run},
                    {"log", emuctl::Log},
                    {"boot", emuctl::Boot},
                    {"shutdown", emuctl::Shutdown},
                    {"power", emuctl::Power},
                    {"notify", emuctl::Notify},
                    {"notifications", emuctl::Notifications},
                    {"windows", emuctl::Windows},
                    {"post", emuctl::Post},
                    {"key", emuctl::Key},
                    {"type", emuctl::Type},
                    {"tap", emuctl::Tap},
                    {"screenshot", emuctl::Screenshot},
                    {"call", emuctl::Call},
                    {"sms", emuctl::Sms},
                    {"calendar", emuctl::Calendar},
                    {"radio", emuctl::Radio},
                    {"sim", emuctl::Sim},
                    {"install", emuctl::Install},
                    {"uninstall", emuctl::Uninstall},
                    {"snapshot", emuctl::Snapshot},
                    {"preview", emuctl::Preview}};
    auto it = commands.find(command);
    if (it == commands.end())
        return emuctl::Fail("unknown command '" + command + "' (see emuctl --help)");
    // The command's return value becomes the process exit code.
    return it->second(context, args);
}
