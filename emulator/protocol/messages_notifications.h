// The device protocol: timed notifications and event registrations. Included by
// messages.h, whose request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- timed notifications and power ---------------------------------------------------
// Times are device time: UTC, milliseconds since the Unix epoch. Notification
// handles are the host's ids, never reused and kept across host restarts.

// A notification as the host keeps it. `type` is CNT_EVENT 1, CNT_TIME 2,
// CNT_PERIOD 3 or CNT_CLASSICTIME 4; `event` the NOTIFICATION_EVENT_ number of a
// CNT_EVENT one. The user-notification fields count only with hasUserNotification.
struct NotificationRecord {
    std::uint64_t handle;  // 0 in a request
    std::uint32_t type;
    std::uint32_t event;
    std::u16string application;
    std::u16string arguments;
    std::int64_t startMs;
    std::int64_t endMs;
    bool hasUserNotification;
    std::uint32_t actionFlags;
    std::u16string title;
    std::u16string text;
    std::u16string sound;
    std::uint32_t maxSound;
    HW_FIELDS(handle, type, event, application, arguments, startMs, endMs, hasUserNotification,
              actionFlags, title, text, sound, maxSound)
};

// Adds a notification, or replaces notification `replace` (which keeps its handle).
struct NotifySet {
    std::uint64_t replace;
    NotificationRecord record;
    HW_FIELDS(replace, record)
    struct Reply {
        std::uint32_t status;
        std::uint64_t handle;
        HW_FIELDS(status, handle)
    };
};

struct NotifyClear {
    std::uint64_t handle;
    HW_FIELDS(handle)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// One change of a NotifyBatch: `clear` != 0 removes that notification;
// otherwise `record` is added, or replaces `replace` as NotifySet does.
struct NotificationChange {
    std::uint64_t clear;
    std::uint64_t replace;
    NotificationRecord record;
    HW_FIELDS(clear, replace, record)
};

// Several changes made in their order, in one transaction. Each change has the
// outcome its own NotifySet or NotifyClear would have (`statuses`, and the
// handle set in `handles`, 0 for a clear or a failed change). `status` is not 0
// when the host could not commit: then none of the changes was made.
struct NotifyBatch {
    std::vector<NotificationChange> changes;
    HW_FIELDS(changes)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint32_t> statuses;
        std::vector<std::uint64_t> handles;
        HW_FIELDS(status, statuses, handles)
    };
};

// Every pending notification and event registration, in handle order.
struct NotifyList {
    HW_NO_FIELDS
    struct Reply {
        std::vector<NotificationRecord> records;
        HW_FIELDS(records)
    };
};

struct NotifyGet {
    std::uint64_t handle;
    HW_FIELDS(handle)
    struct Reply {
        std::uint32_t status;
        NotificationRecord record;
        HW_FIELDS(status, record)
    };
};

// Runs `application` with "AppRunAtTime" at `timeMs`, replacing its earlier
// request; `clear` removes its pending request instead.
struct RunAppAtTime {
    std::u16string application;
    bool clear;
    std::int64_t timeMs;
    HW_FIELDS(application, clear, timeMs)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// Registers `application` for `event`; event 0 removes all its registrations.
struct RunAppAtEvent {
    std::u16string application;
    std::uint32_t event;
    HW_FIELDS(application, event)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto
