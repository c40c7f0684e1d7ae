// The calendar's object model behind CoCreateInstance.
#pragma once

#include <cstdint>

#include "calendar.h"

namespace platform {

// A new application object, asked for interface `iid`.
HRESULT CreateCalendarApp(REFIID iid, void** object);

// Local wall-clock milliseconds (the host's calendar times) and OLE dates.
DATE LocalMsToDate(std::int64_t localMs);
std::int64_t DateToLocalMs(DATE date);

}  // namespace platform
