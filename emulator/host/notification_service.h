// The device's timed notifications and event registrations: which are pending,
// which are due, and their copy in the device database that lets them outlive a
// host restart; and the alarm boxes of the user notifications that have fired.
// Nothing here starts a program or plays a sound; the host does that with what
// it takes from here (handlers_notifications.cpp, handlers_alarms.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messages_alarms.h"
#include "messages_notifications.h"

namespace hw::host {

class Database;

// Notification types and events: the platform's CNT_ and NOTIFICATION_EVENT_ numbers.
inline constexpr std::uint32_t kCntEvent = 1;
inline constexpr std::uint32_t kCntTime = 2;
inline constexpr std::uint32_t kCntPeriod = 3;
inline constexpr std::uint32_t kCntClassicTime = 4;
inline constexpr std::uint32_t kEventTimeChange = 1;
inline constexpr std::uint32_t kEventWakeup = 11;
inline constexpr std::uint32_t kLastEvent = 13;  // the highest event the platform numbers

// What a user notification does as it fires (PUN_ flags).
inline constexpr std::uint32_t kPunVibrate = 2, kPunDialog = 4, kPunSound = 8;

// Which call made a notification; stored, so that a later call of the same kind
// finds what it replaces.
enum class NotificationOrigin : std::uint8_t {
    SetUserNotificationEx = 0,
    RunAppAtTime = 1,
    RunAppAtEvent = 2,
    SetUserNotification = 3,
};

struct Notification {
    NotificationOrigin origin = NotificationOrigin::SetUserNotificationEx;
    std::int64_t seq = 0;              // grows with every add or replace
    proto::NotificationRecord record;  // record.handle is the handle

    // Every type but CNT_EVENT fires once, at its start time.
    bool Timed() const { return record.type != kCntEvent; }
};

// The argument a program gets when it runs for `event` by CeRunAppAtEvent;
// empty for an event that has no such registration here.
std::u16string_view EventArgument(std::uint32_t event);
// The argument of a program run by CeRunAppAtTime.
inline constexpr std::u16string_view kRunAtTimeArgument = u"AppRunAtTime";

// "time change", "wake-up" or "event N", for the event log.
std::string EventName(std::uint32_t event);
// A notification as the event log shows it:
// "handle 5 at 2026-05-01 07:00:00.000: \Windows\x.exe "args"".
std::string NotificationSummary(const proto::NotificationRecord& r);
// The sound file of a user notification: a bare name such as "Alarm4" is the
// file \Windows\Alarm4.wav.
std::u16string AlarmSoundPath(std::u16string_view sound);

class NotificationService {
public:
    explicit NotificationService(Database& db) : db_(db) {}

    // Reads the stored notifications; false with a reason when the database refuses.
    bool Load(std::string& error);

    // Adds `record` (replace == 0) or replaces notification `replace`, which
    // keeps its handle. Returns 0 and the handle, ERROR_INVALID_PARAMETER for a
    // record that is no notification, ERROR_INVALID_HANDLE for an unknown
    // `replace`, or ERROR_GEN_FAILURE when the database refuses.
    std::uint32_t Set(std::uint64_t replace, NotificationOrigin origin,
                      proto::NotificationRecord record, std::uint64_t& handle);
    // 0, or ERROR_INVALID_HANDLE for an unknown handle.
    std::uint32_t Clear(std::uint64_t handle);
    // Makes `changes` in their order, in one transaction: a batch of Set and
    // Clear calls, each change with the outcome its own call would have (its
    // status in `statuses`, the handle it set in `handles`, 0 for a clear or a
    // failed change). `made` runs after each change made, inside the
    // transaction, so that what it writes to the database commits or rolls back
    // with the batch. Returns 0, or ERROR_GEN_FAILURE when the database refused
    // a change or the commit: then none of the changes was made, neither here
    // nor in the database.
    std::uint32_t Apply(std::span<const proto::NotificationChange> changes,
                        std::vector<std::uint32_t>& statuses, std::vector<std::uint64_t>& handles,
                        const std::function<void(std::size_t)>& made);
    // Runs `application` with "AppRunAtTime" at `timeMs`, replacing the earlier
    // request of the same application (names compare without case); without a
    // time, removes that request (no error when there is none).
    std::uint32_t RunAppAtTime(std::u16string_view application, std::optional<std::int64_t> timeMs);
    // Registers `application` for `event` (once: a second registration is the
    // same one); event 0 removes all of the application's registrations. Only
    // events with an EventArgument can be registered this way: another event
    // gives ERROR_NOT_SUPPORTED, a number beyond the platform's events
    // ERROR_INVALID_PARAMETER.
    std::uint32_t RunAppAtEvent(std::u16string_view application, std::uint32_t event);

    const Notification* Find(std::uint64_t handle) const;
    // Every notification, by handle.
    const std::map<std::uint64_t, Notification>& All() const { return items_; }
    // The earliest start time of a pending time notification.
    std::optional<std::int64_t> NextDueMs() const;
    // The first time notification due at `nowMs` (start time <= now): the
    // earliest start time, of equal ones the first set. It stays pending, in
    // the database too, until Retire: a host killed while firing it fires it
    // again at its next start rather than never.
    std::optional<Notification> NextDue(std::int64_t nowMs) const;
    // Removes a notification that has fired.
    void Retire(std::uint64_t handle);
    // The registrations for `event`, in the order they were set.
    std::vector<Notification> Registrations(std::uint32_t event) const;

    // The alarm boxes that are up, oldest first: user notifications with a
    // dialog that have fired, shown by the system windows until dismissed. They
    // live as long as the host; a box is not a pending notification.
    const std::vector<proto::AlarmBox>& AlarmBoxes() const { return alarms_; }
    void ShowAlarmBox(proto::AlarmBox box) { alarms_.push_back(std::move(box)); }
    // Takes down the box of notification `handle`; nothing when none is up.
    std::optional<proto::AlarmBox> DismissAlarmBox(std::uint64_t handle);

private:
    bool Store(const Notification& n, bool insert, std::uint64_t& handle);
    bool Delete(std::uint64_t handle);

    Database& db_;
    std::map<std::uint64_t, Notification> items_;
    std::int64_t nextSeq_ = 1;
    std::vector<proto::AlarmBox> alarms_;
};

// Whether a record can be a notification of its type: ERROR_INVALID_PARAMETER when not.
std::uint32_t ValidateNotification(const proto::NotificationRecord& record);

}  // namespace hw::host
