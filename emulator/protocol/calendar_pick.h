// Which occurrence of a recurring appointment a question for one moment gets.
// The host answers a single question with it and the platform answers from a
// whole day's occurrences with it, so that both give the same answer.
#pragma once

#include <cstdint>
#include <span>

#include "messages_calendar.h"

namespace hw::proto {

// Among the occurrences of one series whose original starts lie on one local
// day (`day`, deleted ones marked), the one asked for at `wantedMs` (compared
// to the minute): the one that starts then, else the one whose original start
// lies nearest (the earlier of two as near). Nothing when the one asked for was
// deleted or the day has none left.
const CalendarInstance* PickInstance(std::span<const CalendarInstance> day, std::int64_t wantedMs);

// `ms` cut to its minute, also before 1970.
std::int64_t FloorToMinute(std::int64_t ms);

}  // namespace hw::proto
