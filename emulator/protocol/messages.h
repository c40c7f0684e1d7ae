// The device protocol: every request a client can make of the host, with its
// reply. Both sides compile against this one declaration: the frame and its
// header, the events the host sends unasked, and the list of requests, whose
// order gives each request its op number. The requests themselves are declared
// by area, one header each (messages_registry.h, messages_windows.h ...), all
// included here.
//
// A frame is a FrameHeader followed by `length` payload bytes, the wire encoding
// of the request or reply named by `op`. Requests carry an id that the reply
// repeats. Status fields are the platform's error codes (0 = success).
#pragma once

#include <cstdint>
#include <string>

#include "messages_alarms.h"
#include "messages_audio.h"
#include "messages_calendar.h"
#include "messages_input.h"
#include "messages_notifications.h"
#include "messages_phone.h"
#include "messages_power.h"
#include "messages_processes.h"
#include "messages_radio.h"
#include "messages_registry.h"
#include "messages_screen.h"
#include "messages_session.h"
#include "messages_windows.h"
#include "wire.h"

namespace hw::proto {

inline constexpr std::uint32_t kProtocolVersion = 1;

struct FrameHeader {
    std::uint32_t length;
    std::uint16_t op;
    std::uint16_t kind;  // FrameKind
    std::uint32_t id;
};
static_assert(sizeof(FrameHeader) == 12);

// Events are frames the host sends unasked (messages posted or sent to a
// thread's windows); their op is an EventOp. A request with id 0 wants no reply.
enum class FrameKind : std::uint16_t { Request = 0, Reply = 1, Event = 2 };

// ---- events (host to a thread) ------------------------------------------------------

struct PostedMessageEvent {
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint64_t wParam;
    std::int64_t lParam;
    HW_FIELDS(hwnd, msg, wParam, lParam)
};

struct SentMessageEvent {
    std::uint64_t sendId;
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::u16string text;
    HW_FIELDS(sendId, hwnd, msg, wParam, lParam, text)
};

struct KeyHookEvent {
    std::uint64_t call;
    std::uint64_t hook;
    std::uint32_t vk;
    bool down;
    std::uint32_t time;
    bool injected;  // from keybd_event: a program pressed it, not the user
    HW_FIELDS(call, hook, vk, down, time, injected)
};

// A key message for the foreground program; it goes to that thread's focus
// window when the focus lies inside `hwnd`.
struct InputMessageEvent {
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint64_t wParam;
    std::int64_t lParam;
    HW_FIELDS(hwnd, msg, wParam, lParam)
};

// Wakes a thread that waits in the warped clock: its deadline has come, or
// the warp began and it is to say whether it is idle.
struct WakeEvent {
    HW_NO_FIELDS
};

#define HW_EVENTS(X)      \
    X(PostedMessageEvent) \
    X(SentMessageEvent)   \
    X(KeyHookEvent)       \
    X(InputMessageEvent)  \
    X(WakeEvent)

enum class EventOp : std::uint16_t {
#define HW_EVENT_ENUM(name) name,
    HW_EVENTS(HW_EVENT_ENUM)
#undef HW_EVENT_ENUM
        Count
};

template <class T>
struct EventOpOf;
#define HW_EVENT_OP_OF(name)                            \
    template <>                                         \
    struct EventOpOf<name> {                            \
        static constexpr EventOp value = EventOp::name; \
    };
HW_EVENTS(HW_EVENT_OP_OF)
#undef HW_EVENT_OP_OF

// The list of requests. The position in this list is the op number on the wire:
// append new requests at the end.
#define HW_REQUESTS(X)                  \
    X(Hello)                            \
    X(HostStatus)                       \
    X(Shutdown)                         \
    X(SetTime)                          \
    X(SetRate)                          \
    X(RegCreateKey)                     \
    X(RegOpenKey)                       \
    X(RegQueryValue)                    \
    X(RegSetValue)                      \
    X(RegDeleteValue)                   \
    X(RegDeleteKey)                     \
    X(RegEnumKey)                       \
    X(RegEnumValue)                     \
    X(RegFlush)                         \
    X(Protect)                          \
    X(Unprotect)                        \
    X(CreateProcess)                    \
    X(WaitProcess)                      \
    X(ProcessExitCode)                  \
    X(TerminateProcess)                 \
    X(ListProcesses)                    \
    X(MutexCreate)                      \
    X(MutexWait)                        \
    X(MutexRelease)                     \
    X(MutexClose)                       \
    X(LogEvent)                         \
    /* windows and messages */          \
    X(WindowCreate)                     \
    X(WindowDestroy)                    \
    X(WindowQuery)                      \
    X(WindowUpdate)                     \
    X(WindowShow)                       \
    X(WindowFind)                       \
    X(WindowChildren)                   \
    X(WindowRelative)                   \
    X(SetForeground)                    \
    X(GetForeground)                    \
    X(PostMessage)                      \
    X(SendMessage)                      \
    X(SendReply)                        \
    X(ListWindows)                      \
    X(RegNotifyAdd)                     \
    X(RegNotifyClose)                   \
    /* keyboard input */                \
    X(KeyInput)                         \
    X(HookAdd)                          \
    X(HookRemove)                       \
    X(HookAnswer)                       \
    X(HotKeyRegister)                   \
    X(HotKeyUnregister)                 \
    X(KeyState)                         \
    X(KeyboardEnable)                   \
    X(TapInput)                         \
    /* the screen */                    \
    X(ScreenCapture)                    \
    X(WindowMove)                       \
    /* timed notifications and power */ \
    X(NotifySet)                        \
    X(NotifyClear)                      \
    X(NotifyList)                       \
    X(NotifyGet)                        \
    X(NotifyBatch)                      \
    X(RunAppAtTime)                     \
    X(RunAppAtEvent)                    \
    X(SetPowerState)                    \
    X(PowerPolicy)                      \
    X(PowerStatus)                      \
    /* the speaker */                   \
    X(SoundPlay)                        \
    X(SoundStop)                        \
    X(WaveVolumeGet)                    \
    X(WaveVolumeSet)                    \
    /* the cursor */                    \
    X(CursorShow)                       \
    /* radios and the SIM */            \
    X(RadioList)                        \
    X(RadioSet)                         \
    X(SimStatus)                        \
    X(SimUnlock)                        \
    X(AudioUpdate)                      \
    X(AlarmList)                        \
    X(AlarmDismiss)                     \
    /* the phone line, calls and SMS */ \
    X(LineList)                         \
    X(LineForwardSet)                   \
    X(CallState)                        \
    X(CallIncoming)                     \
    X(CallEnd)                          \
    X(CallAnswer)                       \
    X(SmsSend)                          \
    X(SmsOutbox)                        \
    /* the calendar */                  \
    X(CalendarList)                     \
    X(CalendarOccurrence)               \
    X(CalendarAdd)                      \
    X(CalendarImport)                   \
    X(CalendarDay)                      \
    X(CalendarDayInstances)             \
    /* the clock's warp */              \
    X(TimeWarp)                         \
    X(ThreadIdle)

enum class Op : std::uint16_t {
#define HW_OP_ENUM(name) name,
    HW_REQUESTS(HW_OP_ENUM)
#undef HW_OP_ENUM
        Count
};

template <class T>
struct OpOf;
#define HW_OP_OF(name)                        \
    template <>                               \
    struct OpOf<name> {                       \
        static constexpr Op value = Op::name; \
    };
HW_REQUESTS(HW_OP_OF)
#undef HW_OP_OF

const char* OpName(Op op);

}  // namespace hw::proto
