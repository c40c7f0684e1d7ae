// Timed notifications and event registrations: the requests, and firing them.
//
// One timer (WakeTimer) is armed for the earliest pending time notification and
// re-armed whenever the set, the device time or the clock rate changes. When it
// expires the device time is read again and only what is due by then fires, so
// nothing fires early even if the clock changed in between. A time notification
// stays pending until its program has been started: "notification.fire" is
// committed, the program starts, and only then is the notification dropped. A
// host killed at any moment of that loses none; one killed between the start
// and the drop starts the program once more when it comes back. A time
// notification whose time has passed already when it is set (or while the host
// was down) fires at once. A CNT_PERIOD one fires at its start time; its end
// time does not hold it back when the device slept or the host was down past
// the end: it fires late rather than never.
#include <sys/epoll.h>

#include <cstdio>
#include <ctime>

#include "device_launch.h"
#include "device_path_resolve.h"
#include "host.h"
#include "kill_point.h"
#include "local_time.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

// The platform's notice to windows that the device time was set (WM_TIMECHANGE).
constexpr std::uint32_t kWmTimeChange = 0x001E;

std::string Quoted(std::u16string_view text) {
    return "\"" + Utf16ToUtf8(text) + "\"";
}

}  // namespace

bool Host::StartNotificationsAndBoot(std::string& error) {
    notifications_ = std::make_unique<NotificationService>(*db_);
    if (!notifications_->Load(error)) return false;
    wakeTimer_ = std::make_unique<WakeTimer>();
    if (wakeTimer_->Fd() < 0) {
        error = "cannot make the notification timer";
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeTimerTag;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeTimer_->Fd(), &ev);
    StartDeviceServices();
    RunStartUpPrograms();
    // Notifications that came due while the host was down fire on the first turn
    // of the loop.
    ArmWakeTimer();
    return true;
}

void Host::ArmWakeTimer() {
    std::optional<std::int64_t> next = notifications_->NextDueMs();
    if (next)
        wakeTimer_->ArmAt(clock_->MonoAt(*next * 1000000));
    else
        wakeTimer_->Disarm();
}

void Host::OnWakeTimer() {
    wakeTimer_->Drain();
    FireDueNotifications();
}

void Host::OnDeviceTimeSet() {
    RaiseEvent(kEventTimeChange);
    // The home screen's clock waits for the next minute; a time set by hand
    // shows at once.
    PostToHome(kWmTimeChange);
    ArmWakeTimer();
}

void Host::FireDueNotifications() {
    std::int64_t nowMs = clock_->NowNs() / 1000000;
    std::optional<std::int64_t> next = notifications_->NextDueMs();
    if (next && *next <= nowMs && !power_.On()) WakeDevice("a notification is due");
    for (;;) {
        nowMs = clock_->NowNs() / 1000000;
        std::optional<Notification> due = notifications_->NextDue(nowMs);
        if (!due) break;
        Log("notification.fire", NotificationSummary(due->record));
        KillPointForTests("fired");
        const proto::NotificationRecord& r = due->record;
        std::string why = "for notification " + std::to_string(r.handle);
        // A classic user notification names its owner, which is not started.
        if (!r.application.empty() && r.type != kCntClassicTime)
            StartDeviceProgram(r.application, r.arguments, why);
        if (r.hasUserNotification) {
            Log("notification.alarm", "handle " + std::to_string(r.handle) + " title " +
                                          Quoted(r.title) + " text " + Quoted(r.text) + " sound " +
                                          Quoted(r.sound));
            RaiseAlarm(r);
        }
        KillPointForTests("started");
        notifications_->Retire(r.handle);
    }
    ArmWakeTimer();
}

void Host::RaiseEvent(std::uint32_t event) {
    for (const Notification& n : notifications_->Registrations(event)) {
        Log("notification.fire", NotificationSummary(n.record));
        StartDeviceProgram(n.record.application, n.record.arguments,
                           "for notification " + std::to_string(n.record.handle));
    }
}

std::uint32_t Host::StartDeviceProgram(std::u16string_view application,
                                       std::u16string_view arguments, std::string_view why) {
    std::u16string path = ProgramDevicePath(application);
    std::uint32_t status = 0;
    std::uint32_t pid = 0;
    auto file = ResolveDevicePath(layout_.Root(), path, DevicePathUse::Existing, status);
    std::string program =
        Utf16ToUtf8(file ? HostToDevicePath(layout_.Root(), *file).value_or(path) : path);
    std::string commandLine = Utf16ToUtf8(arguments);
    if (file)
        status =
            processes_.Spawn(layout_, file->string(), program, commandLine, clock_->NowMs(), pid);
    if (status != kOk) {
        Log("process.fail", program + " could not start (error " + std::to_string(status) + "), " +
                                std::string(why));
        return status;
    }
    Log("process.start", "pid " + std::to_string(pid) + " " + program +
                             (commandLine.empty() ? "" : " \"" + commandLine + "\""));
    return kOk;
}

std::optional<proto::NotifySet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::NotifySet& r) {
    auto origin = r.record.type == kCntClassicTime ? NotificationOrigin::SetUserNotification
                                                   : NotificationOrigin::SetUserNotificationEx;
    std::uint64_t handle = 0;
    std::uint32_t status = notifications_->Set(r.replace, origin, r.record, handle);
    if (status == kOk) {
        Log("notification.set", NotificationSummary(notifications_->Find(handle)->record) +
                                    (r.replace ? " (replaced)" : "") + " by " + Describe(c));
        ArmWakeTimer();
    }
    return proto::NotifySet::Reply{status, status == kOk ? handle : 0};
}

std::optional<proto::NotifyClear::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::NotifyClear& r) {
    std::uint32_t status = notifications_->Clear(r.handle);
    if (status == kOk) {
        Log("notification.clear", "handle " + std::to_string(r.handle) + " by " + Describe(c));
        ArmWakeTimer();
    }
    return proto::NotifyClear::Reply{status};
}

// One request and one commit for many changes: a program that re-registers all
// of its notifications at once (after the clock was set) needs no round trip
// and no commit for each. The log says what each change did, as for its own call.
std::optional<proto::NotifyBatch::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::NotifyBatch& r) {
    proto::NotifyBatch::Reply reply{};
    std::string by = " by " + Describe(c);
    reply.status = notifications_->Apply(r.changes, reply.statuses, reply.handles, [&](size_t i) {
        const proto::NotificationChange& change = r.changes[i];
        if (change.clear != 0)
            Log("notification.clear", "handle " + std::to_string(change.clear) + by);
        else
            Log("notification.set",
                NotificationSummary(notifications_->Find(reply.handles[i])->record) +
                    (change.replace ? " (replaced)" : "") + by);
    });
    if (reply.status == kOk) ArmWakeTimer();
    return reply;
}

std::optional<proto::NotifyList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::NotifyList&) {
    proto::NotifyList::Reply reply;
    for (const auto& [handle, n] : notifications_->All()) reply.records.push_back(n.record);
    return reply;
}

std::optional<proto::NotifyGet::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::NotifyGet& r) {
    const Notification* n = notifications_->Find(r.handle);
    if (!n) return proto::NotifyGet::Reply{kInvalidHandle, {}};
    return proto::NotifyGet::Reply{kOk, n->record};
}

std::optional<proto::RunAppAtTime::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::RunAppAtTime& r) {
    std::optional<std::int64_t> time;
    if (!r.clear) time = r.timeMs;
    std::uint32_t status = notifications_->RunAppAtTime(r.application, time);
    if (status == kOk) {
        Log("notification.set", Utf16ToUtf8(r.application) +
                                    (r.clear ? " no longer runs at a time"
                                             : " runs at " + hw::FormatLocalTime(r.timeMs)) +
                                    " by " + Describe(c));
        ArmWakeTimer();
    }
    return proto::RunAppAtTime::Reply{status};
}

std::optional<proto::RunAppAtEvent::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::RunAppAtEvent& r) {
    std::uint32_t status = notifications_->RunAppAtEvent(r.application, r.event);
    if (status == kOk)
        Log("notification.set",
            Utf16ToUtf8(r.application) +
                (r.event == 0 ? " runs at no event" : " runs at " + EventName(r.event)) + " by " +
                Describe(c));
    return proto::RunAppAtEvent::Reply{status};
}

}  // namespace hw::host
