// Power and boot: sleep and wake-up, reboot, unattended-mode holds, and the
// programs of the StartUp folder.
//
// Asleep, the programs the host started are stopped (SIGSTOP) and the screen is
// dark; tools and tests that attached from outside keep running. A request to
// switch on, or a due notification, wakes the device: the paused programs go on,
// the wake-up registrations run, then the notification fires. A reboot ends
// every program the host started and runs the StartUp folder again; pending
// notifications stay. Unattended-mode holds are counted and shown; they do not
// keep an explicit request for sleep from taking effect.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device_launch.h"
#include "host.h"
#include "rom_programs.h"
#include "status_codes.h"

namespace hw::host {
namespace {

// SetSystemPowerState's states.
constexpr std::uint32_t kPowerStateOn = 0x00010000;
constexpr std::uint32_t kPowerStateOff = 0x00020000;
constexpr std::uint32_t kPowerStateSuspend = 0x00200000;
constexpr std::uint32_t kPowerStateReset = 0x00800000;
// PowerPolicyNotify's message for unattended mode.
constexpr std::uint32_t kUnattendedMode = 0x0003;

// How long programs get to end on SIGTERM before they are killed.
constexpr std::int64_t kGraceNs = 2'000'000'000LL;
constexpr std::int64_t kKillWaitNs = 1'000'000'000LL;

}  // namespace

void Host::RunStartUpPrograms() {
    // The system windows come first, so that the StartUp programs find the home
    // screen; they are ROM, found beside this executable (see PlaceSystemUi).
    if (config_.systemUi) {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string error;
        if (auto path = PlaceSystemUi(layout_.Root(), self.parent_path(), error))
            StartDeviceProgram(*path, u"", "at boot, the system windows");
        else
            Log("device.startup", "no system windows: " + error);
        // The help viewer is ROM too; it starts when a page is opened.
        if (!PlaceRomProgram(layout_.Root(), self.parent_path(), kHelpViewerBuildName,
                             kHelpViewerPath, error))
            Log("device.startup", "no help viewer: " + error);
    }
    std::vector<std::u16string> programs = StartUpPrograms(layout_.Root());
    Log("device.startup", std::to_string(programs.size()) + " programs in \\Windows\\StartUp");
    for (const std::u16string& program : programs) StartDeviceProgram(program, u"", "at boot");
}

void Host::SleepDevice(std::string_view why) {
    std::vector<std::uint32_t> paused = processes_.Children();
    for (std::uint32_t pid : paused) ::kill(pid_t(pid), SIGSTOP);
    Log("power.off", "asleep, screen dark, " + std::to_string(paused.size()) +
                         " programs paused, " + std::string(why));
    power_.Sleep(std::move(paused));
}

void Host::WakeDevice(std::string_view why) {
    // Only a child that has not been reaped can be continued: its pid cannot
    // belong to anybody else yet.
    for (std::uint32_t pid : power_.Wake()) {
        const ProcessRecord* p = processes_.Find(pid);
        if (p && p->running && p->startedByHost) ::kill(pid_t(pid), SIGCONT);
    }
    Log("power.on", "awake, " + std::string(why));
    RaiseEvent(kEventWakeup);
}

void Host::EndDevicePrograms() {
    // Programs get a moment to end on their own before they are killed; paused
    // ones are continued to hear it.
    std::vector<std::uint32_t> children = processes_.Children();
    for (std::uint32_t pid : children) ::kill(pid_t(pid), SIGTERM);
    for (std::uint32_t pid : power_.Wake()) {
        const ProcessRecord* p = processes_.Find(pid);
        if (p && p->running && p->startedByHost) ::kill(pid_t(pid), SIGCONT);
    }
    std::int64_t deadline = MonotonicNs() + kGraceNs;
    while (!processes_.Children().empty() && MonotonicNs() < deadline) {
        OnProcessesEnded(processes_.Reap());
        if (!processes_.Children().empty()) ::usleep(2000);
    }
    for (std::uint32_t pid : processes_.Children()) ::kill(pid_t(pid), SIGKILL);
    deadline = MonotonicNs() + kKillWaitNs;
    while (!processes_.Children().empty() && MonotonicNs() < deadline) {
        OnProcessesEnded(processes_.Reap());
        if (!processes_.Children().empty()) ::usleep(1000);
    }
}

void Host::Reboot(std::string_view why) {
    Log("power.reboot", "ending device programs, " + std::string(why));
    EndDevicePrograms();
    power_.Reset();
    Log("device.boot", "rebooted");
    StartDeviceServices();
    RunStartUpPrograms();
}

std::optional<proto::SetPowerState::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::SetPowerState& r) {
    std::string why = "requested by " + Describe(c);
    if (r.state & kPowerStateReset) {
        Reboot(why);
    } else if (r.state & (kPowerStateOff | kPowerStateSuspend)) {
        if (power_.On()) SleepDevice(why);
    } else if (r.state & kPowerStateOn) {
        if (!power_.On()) WakeDevice(why);
    } else {
        return proto::SetPowerState::Reply{kInvalidParameter};
    }
    return proto::SetPowerState::Reply{kOk};
}

std::optional<proto::PowerPolicy::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::PowerPolicy& r) {
    if (r.message != kUnattendedMode) return proto::PowerPolicy::Reply{kNotSupported};
    std::uint32_t holds = power_.Unattended(r.data != 0);
    Log("power.unattended", std::string(r.data ? "hold taken" : "hold given back") + " by " +
                                Describe(c) + ", " + std::to_string(holds) + " holds");
    return proto::PowerPolicy::Reply{kOk};
}

std::optional<proto::PowerStatus::Reply> Host::Handle(Connection&, std::uint32_t,
                                                      const proto::PowerStatus&) {
    proto::PowerStatus::Reply reply{};
    reply.on = power_.On();
    reply.unattendedHolds = power_.UnattendedHolds();
    reply.pendingNotifications = std::uint32_t(notifications_->All().size());
    reply.nextDueMs = notifications_->NextDueMs().value_or(0);
    return reply;
}

}  // namespace hw::host
