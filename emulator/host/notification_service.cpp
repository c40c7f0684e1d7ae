/*
 * Keeps every pending notification in items_, keyed by handle, and mirrors each change into the
 * notifications table. Set, Clear and the removal of registrations change memory only after the
 * database write succeeds; Retire drops a notification from memory even when its delete fails.
 * Set, Clear and Apply serve the generic calls, while RunAppAtTime and RunAppAtEvent first find
 * what they replace by origin and application name. The seq counter orders equal start times and
 * event registrations, and Load restores it from the rows so that it keeps growing across
 * restarts. NextDueMs, NextDue and Retire let the host fire time notifications; alarm boxes live
 * only in memory.
 */
#include "notification_service.h"

#include <algorithm>

#include "database.h"
#include "device_path_resolve.h"
#include "local_time.h"
#include "utf16.h"

namespace hw::host {
namespace {

// Limits that keep one notification small: a path, a command line, a message.
constexpr std::size_t kMaxApplication = kMaxDevicePath;
constexpr std::size_t kMaxArguments = 32767;
constexpr std::size_t kMaxText = 4096;
// The device times SYSTEMTIME and the host's clock share: years 1970 to 9999.
constexpr std::int64_t kMaxTimeMs = 253402300799999LL;

bool ValidTime(std::int64_t ms) {
    return ms >= 0 && ms <= kMaxTimeMs;
}

}  // namespace

// Only two events have a program argument here; every other number, including 0, gives an empty
// view, which RunAppAtEvent treats as not supported.
std::u16string_view EventArgument(std::uint32_t event) {
    switch (event) {
        case kEventTimeChange:
            return u"AppRunAfterTimeChange";
        case kEventWakeup:
            return u"AppRunAfterWakeup";
        default:
            return {};
    }
}

std::string EventName(std::uint32_t event) {
    switch (event) {
        case kEventTimeChange:
            return "time change";
        case kEventWakeup:
            return "wake-up";
        default:
            return "event " + std::to_string(event);
    }
}

// Event notifications show their event and all others their local start time; the application and
// arguments are added only when not empty, with the arguments in double quotes.
std::string NotificationSummary(const proto::NotificationRecord& r) {
    std::string text = "handle " + std::to_string(r.handle);
    text +=
        r.type == kCntEvent ? " on " + EventName(r.event) : " at " + hw::FormatLocalTime(r.startMs);
    if (!r.application.empty()) text += ": " + Utf16ToUtf8(r.application);
    if (!r.arguments.empty()) text += " \"" + Utf16ToUtf8(r.arguments) + "\"";
    return text;
}

// A sound without a backslash is taken from \Windows, and .wav is added when the last path
// component has no dot. So Alarm4 becomes \Windows\Alarm4.wav, and \Sounds.d\ring becomes
// \Sounds.d\ring.wav, because only a dot after the last backslash counts.
std::u16string AlarmSoundPath(std::u16string_view sound) {
    std::u16string path(sound);
    if (path.find(u'\\') == std::u16string::npos) path = u"\\Windows\\" + path;
    size_t name = path.rfind(u'\\');
    if (path.find(u'.', name) == std::u16string::npos) path += u".wav";
    return path;
}

// Removes only the first box with that handle and keeps the order of the rest.
std::optional<proto::AlarmBox> NotificationService::DismissAlarmBox(std::uint64_t handle) {
    for (auto it = alarms_.begin(); it != alarms_.end(); ++it) {
        if (it->handle != handle) continue;
        proto::AlarmBox box = std::move(*it);
        alarms_.erase(it);
        return box;
    }
    return std::nullopt;
}

std::uint32_t ValidateNotification(const proto::NotificationRecord& r) {
    // Lengths are checked before the type, so an oversized record of any type is refused.
    if (r.application.size() > kMaxApplication || r.arguments.size() > kMaxArguments ||
        r.title.size() > kMaxText || r.text.size() > kMaxText || r.sound.size() > kMaxApplication)
        return kInvalidParameter;
    switch (r.type) {
        case kCntEvent:
            // An event registration needs an event from 1 to kLastEvent and a program. Its times
            // are not checked, because Set zeroes them.
            return r.event >= 1 && r.event <= kLastEvent && !r.application.empty()
                       ? kOk
                       : kInvalidParameter;
        case kCntTime:
        case kCntPeriod:
        case kCntClassicTime:
            break;
        default:
            return kInvalidParameter;
    }
    if (!ValidTime(r.startMs)) return kInvalidParameter;
    // A period must end at or after its start: start 1000 with end 999 is refused, while end 1000
    // is accepted.
    if (r.type == kCntPeriod && (!ValidTime(r.endMs) || r.endMs < r.startMs))
        return kInvalidParameter;
    // A classic user notification is an alarm; the others start a program, show
    // an alarm, or both.
    if (r.type == kCntClassicTime && !r.hasUserNotification) return kInvalidParameter;
    // For the two remaining time types, a notification without a program must at least have an
    // alarm to show.
    if (r.application.empty() && !r.hasUserNotification) return kInvalidParameter;
    return kOk;
}

bool NotificationService::Load(std::string& error) {
    auto q = db_.Prepare(
        "SELECT handle, seq, origin, type, event, application, arguments, start_ms, end_ms, "
        "has_user, action_flags, title, text, sound, max_sound FROM notifications");
    // Loading replaces what is in memory; a failure part way through leaves items_ holding the
    // rows read before it.
    items_.clear();
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        Notification n;
        proto::NotificationRecord& r = n.record;
        r.handle = std::uint64_t(q.ColumnInt(0));
        n.seq = q.ColumnInt(1);
        n.origin = NotificationOrigin(q.ColumnInt(2));
        r.type = std::uint32_t(q.ColumnInt(3));
        r.event = std::uint32_t(q.ColumnInt(4));
        r.application = q.ColumnUtf16(5);
        r.arguments = q.ColumnUtf16(6);
        r.startMs = q.ColumnInt(7);
        r.endMs = q.ColumnInt(8);
        r.hasUserNotification = q.ColumnInt(9) != 0;
        r.actionFlags = std::uint32_t(q.ColumnInt(10));
        r.title = q.ColumnUtf16(11);
        r.text = q.ColumnUtf16(12);
        r.sound = q.ColumnUtf16(13);
        r.maxSound = std::uint32_t(q.ColumnInt(14));
        // nextSeq_ ends up one past the highest stored seq (rows with seq 4 and 9 give 10), so
        // anything set after a restart orders after what was loaded.
        nextSeq_ = std::max(nextSeq_, n.seq + 1);
        items_.emplace(r.handle, std::move(n));
    }
    if (rc != SQLITE_DONE) {
        error = "cannot read the notifications: " + db_.ErrorMessage();
        return false;
    }
    return true;
}

bool NotificationService::Store(const Notification& n, bool insert, std::uint64_t& handle) {
    const proto::NotificationRecord& r = n.record;
    // An insert leaves ?1 unbound, lets the database pick the handle and reads it back through
    // LastInsertId; an update finds its row by ?1.
    auto q = db_.Cached(
        insert ? "INSERT INTO notifications(seq, origin, type, event, application, arguments, "
                 "start_ms, end_ms, has_user, action_flags, title, text, sound, max_sound) "
                 "VALUES(?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"
               : "UPDATE notifications SET seq = ?2, origin = ?3, type = ?4, event = ?5, "
                 "application = ?6, arguments = ?7, start_ms = ?8, end_ms = ?9, has_user = ?10, "
                 "action_flags = ?11, title = ?12, text = ?13, sound = ?14, max_sound = ?15 "
                 "WHERE handle = ?1");
    if (!insert) q->BindInt(1, std::int64_t(handle));
    q->BindInt(2, n.seq)
        .BindInt(3, std::int64_t(n.origin))
        .BindInt(4, r.type)
        .BindInt(5, r.event)
        .BindUtf16(6, r.application)
        .BindUtf16(7, r.arguments)
        .BindInt(8, r.startMs)
        .BindInt(9, r.endMs)
        .BindInt(10, r.hasUserNotification ? 1 : 0)
        .BindInt(11, r.actionFlags)
        .BindUtf16(12, r.title)
        .BindUtf16(13, r.text)
        .BindUtf16(14, r.sound)
        .BindInt(15, r.maxSound);
    if (q->Run() != SQLITE_OK) return false;
    if (insert) handle = std::uint64_t(db_.LastInsertId());
    return true;
}

bool NotificationService::Delete(std::uint64_t handle) {
    auto q = db_.Cached("DELETE FROM notifications WHERE handle = ?1");
    q->BindInt(1, std::int64_t(handle));
    return q->Run() == SQLITE_OK;
}

std::uint32_t NotificationService::Set(std::uint64_t replace, NotificationOrigin origin,
                                       proto::NotificationRecord record, std::uint64_t& handle) {
    // Validation comes before the handle check, so a bad record with an unknown replace gives
    // ERROR_INVALID_PARAMETER.
    if (std::uint32_t rc = ValidateNotification(record)) return rc;
    if (replace != 0 && !items_.count(replace)) return kInvalidHandle;
    // A period's end only bounds it; the other types have no end.
    if (record.type != kCntPeriod) record.endMs = record.startMs;
    // Events carry no times at all, so their stored row has 0 for both.
    if (record.type == kCntEvent) record.startMs = record.endMs = 0;
    // A replacement takes a new seq, so among equal start times it counts as set last.
    Notification n{origin, nextSeq_, std::move(record)};
    std::uint64_t id = replace;
    if (!Store(n, replace == 0, id)) return kGenFailure;
    // The counter advances only after the row is written, so a failed Set uses up no seq.
    ++nextSeq_;
    n.record.handle = id;
    items_[id] = std::move(n);
    handle = id;
    return kOk;
}

std::uint32_t NotificationService::Clear(std::uint64_t handle) {
    // The row is deleted first; when that delete fails, the notification stays in memory too.
    if (!items_.count(handle)) return kInvalidHandle;
    if (!Delete(handle)) return kGenFailure;
    items_.erase(handle);
    return kOk;
}

std::uint32_t NotificationService::Apply(std::span<const proto::NotificationChange> changes,
                                         std::vector<std::uint32_t>& statuses,
                                         std::vector<std::uint64_t>& handles,
                                         const std::function<void(std::size_t)>& made) {
    statuses.assign(changes.size(), kOk);
    handles.assign(changes.size(), 0);
    // The set is small (a program keeps a few dozen): a copy is the simplest
    // way back when the database refuses half-way.
    std::map<std::uint64_t, Notification> savedItems = items_;
    std::int64_t savedSeq = nextSeq_;
    // Refusing restores items_ and nextSeq_ from the copies and marks every change as failed,
    // including those that had succeeded, since the batch returns without Commit.
    auto refuse = [&] {
        items_ = std::move(savedItems);
        nextSeq_ = savedSeq;
        statuses.assign(changes.size(), kGenFailure);
        handles.assign(changes.size(), 0);
        return kGenFailure;
    };
    Transaction tx(db_);
    if (!tx.Ok()) return refuse();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const proto::NotificationChange& c = changes[i];
        std::uint32_t status = 0;
        // A nonzero clear makes the change a clear; its replace and record are then ignored.
        if (c.clear != 0) {
            status = Clear(c.clear);
        } else {
            // The origin follows the type: a classic time record counts as SetUserNotification and
            // all others as SetUserNotificationEx.
            auto origin = c.record.type == kCntClassicTime
                              ? NotificationOrigin::SetUserNotification
                              : NotificationOrigin::SetUserNotificationEx;
            status = Set(c.replace, origin, c.record, handles[i]);
        }
        // Only a database failure stops the batch. An invalid record or handle is kept as that
        // change's status, and the next change still runs.
        if (status == kGenFailure) return refuse();
        statuses[i] = status;
        // made sees only the changes that succeeded, and its writes share the open transaction.
        if (status == kOk) made(i);
    }
    if (tx.Commit() != SQLITE_OK) return refuse();
    return kOk;
}

std::uint32_t NotificationService::RunAppAtTime(std::u16string_view application,
                                                std::optional<std::int64_t> timeMs) {
    if (application.empty() || application.size() > kMaxApplication) return kInvalidParameter;
    std::uint64_t existing = 0;
    // When several stored requests match, the one with the highest handle wins, because the map is
    // walked in handle order.
    for (const auto& [handle, n] : items_)
        if (n.origin == NotificationOrigin::RunAppAtTime &&
            DeviceNamesEqual(n.record.application, application))
            existing = handle;
    if (!timeMs) return existing ? Clear(existing) : kOk;
    proto::NotificationRecord r{};
    r.type = kCntTime;
    r.application = application;
    r.arguments = kRunAtTimeArgument;
    // The time is checked in Set, so a negative or out-of-range time gives
    // ERROR_INVALID_PARAMETER.
    r.startMs = *timeMs;
    std::uint64_t handle = 0;
    // existing is 0 when no request matched, which makes Set add a new notification instead of
    // replacing one.
    return Set(existing, NotificationOrigin::RunAppAtTime, std::move(r), handle);
}

std::uint32_t NotificationService::RunAppAtEvent(std::u16string_view application,
                                                 std::uint32_t event) {
    if (application.empty() || application.size() > kMaxApplication) return kInvalidParameter;
    std::vector<std::uint64_t> mine;
    for (const auto& [handle, n] : items_)
        if (n.origin == NotificationOrigin::RunAppAtEvent &&
            DeviceNamesEqual(n.record.application, application) &&
            (event == 0 || n.record.event == event))
            mine.push_back(handle);
    // Event 0 matched every registration of the program above. All of them go in one transaction,
    // and memory changes only after the commit, so a failure leaves items_ as it was.
    if (event == 0) {
        Transaction tx(db_);
        for (std::uint64_t handle : mine)
            if (!Delete(handle)) return kGenFailure;
        if (tx.Commit() != SQLITE_OK) return kGenFailure;
        for (std::uint64_t handle : mine) items_.erase(handle);
        return kOk;
    }
    // These checks come only after removal is handled, so event 0 never reaches them; kLastEvent
    // itself passes here but has no argument, so it gives ERROR_NOT_SUPPORTED.
    if (event > kLastEvent) return kInvalidParameter;
    if (EventArgument(event).empty()) return kNotSupported;
    if (!mine.empty()) return kOk;  // already registered
    proto::NotificationRecord r{};
    r.type = kCntEvent;
    r.event = event;
    r.application = application;
    r.arguments = EventArgument(event);
    std::uint64_t handle = 0;
    return Set(0, NotificationOrigin::RunAppAtEvent, std::move(r), handle);
}

const Notification* NotificationService::Find(std::uint64_t handle) const {
    auto it = items_.find(handle);
    return it == items_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> NotificationService::NextDueMs() const {
    std::optional<std::int64_t> next;
    // Event registrations have no start time and are skipped; the result is nothing when no time
    // notification is pending.
    for (const auto& [handle, n] : items_)
        if (n.Timed() && (!next || n.record.startMs < *next)) next = n.record.startMs;
    return next;
}

std::optional<Notification> NotificationService::NextDue(std::int64_t nowMs) const {
    const Notification* first = nullptr;
    for (const auto& [handle, n] : items_) {
        if (!n.Timed() || n.record.startMs > nowMs) continue;
        // Of two due at the same start time, the one with the lower seq, set or replaced earlier,
        // wins.
        if (!first || n.record.startMs < first->record.startMs ||
            (n.record.startMs == first->record.startMs && n.seq < first->seq))
            first = &n;
    }
    if (!first) return std::nullopt;
    // Returns a copy, so it stays valid after Retire erases the original.
    return *first;
}

void NotificationService::Retire(std::uint64_t handle) {
    // One whose row cannot be deleted goes all the same: firing it again after a
    // restart is the lesser harm, and keeping it would fire it again at once.
    Delete(handle);
    items_.erase(handle);
}

std::vector<Notification> NotificationService::Registrations(std::uint32_t event) const {
    std::vector<Notification> out;
    for (const auto& [handle, n] : items_)
        if (!n.Timed() && n.record.event == event) out.push_back(n);
    // Registrations share the seq counter with every other notification, so sorting by it gives
    // the order they were set in, not handle order.
    std::sort(out.begin(), out.end(),
              [](const Notification& a, const Notification& b) { return a.seq < b.seq; });
    return out;
}

}  // namespace hw::host
