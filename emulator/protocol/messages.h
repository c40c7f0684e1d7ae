// The device protocol: every request a client can make of the host, with its
// reply. This file is the single declaration both sides compile against.
//
// A frame is a FrameHeader followed by `length` payload bytes, the wire encoding
// of the request or reply named by `op`. Requests carry an id that the reply
// repeats. Status fields are the platform's error codes (0 = success).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messages_calendar.h"
#include "messages_phone.h"
#include "messages_radio.h"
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

// Registry keys on the wire: the four roots are -1 to -4 (classes root, current
// user, local machine, users); every other key is the host's positive key id.
inline constexpr std::int64_t kRootKeyBase = -1;

// ---- session ---------------------------------------------------------------

struct Hello {
    std::uint32_t version;
    std::uint32_t pid;
    std::string program;  // the device path the process runs as, UTF-8
    HW_FIELDS(version, pid, program)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct HostStatus {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t hostPid;
        std::int64_t deviceTimeMs;  // UTC, milliseconds since the Unix epoch
        double rate;
        std::uint32_t processes;
        std::uint32_t connections;
        std::int64_t upSeconds;
        HW_FIELDS(hostPid, deviceTimeMs, rate, processes, connections, upSeconds)
    };
};

struct Shutdown {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- clock -------------------------------------------------------------------

struct SetTime {
    std::int64_t deviceTimeMs;  // UTC, milliseconds since the Unix epoch
    HW_FIELDS(deviceTimeMs)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct SetRate {
    double rate;
    HW_FIELDS(rate)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- registry ------------------------------------------------------------------

struct RegCreateKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        bool created;
        HW_FIELDS(status, key, created)
    };
};

struct RegOpenKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        HW_FIELDS(status, key)
    };
};

struct RegQueryValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, type, data)
    };
};

struct RegSetValue {
    std::int64_t key;
    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    HW_FIELDS(key, name, type, data)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegEnumKey {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        HW_FIELDS(status, name)
    };
};

struct RegEnumValue {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, name, type, data)
    };
};

// Every write is durable when its reply is sent; flushing checkpoints the log.
struct RegFlush {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- data protection -------------------------------------------------------------

struct Protect {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(data, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> blob;
        HW_FIELDS(status, blob)
    };
};

struct Unprotect {
    std::vector<std::uint8_t> blob;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(blob, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, data)
    };
};

// ---- processes ------------------------------------------------------------------

struct CreateProcess {
    std::u16string devicePath;  // as the program will see itself
    std::string hostPath;       // the mapped file; the host checks it lies in the device root
    std::u16string commandLine;
    HW_FIELDS(devicePath, hostPath, commandLine)
    struct Reply {
        std::uint32_t status;
        std::uint32_t pid;
        HW_FIELDS(status, pid)
    };
};

// Waits until the process has ended or the timeout (device milliseconds,
// 0xFFFFFFFF = forever) has passed. `result` is WAIT_OBJECT_0 or WAIT_TIMEOUT.
struct WaitProcess {
    std::uint32_t pid;
    std::uint32_t timeoutMs;
    HW_FIELDS(pid, timeoutMs)
    struct Reply {
        std::uint32_t status;
        std::uint32_t result;
        HW_FIELDS(status, result)
    };
};

struct ProcessExitCode {
    std::uint32_t pid;
    HW_FIELDS(pid)
    struct Reply {
        std::uint32_t status;
        bool running;
        std::uint32_t exitCode;
        HW_FIELDS(status, running, exitCode)
    };
};

struct TerminateProcess {
    std::uint32_t pid;
    std::uint32_t exitCode;
    HW_FIELDS(pid, exitCode)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct ProcessInfo {
    std::uint32_t pid;
    std::string program;
    std::string commandLine;
    std::int64_t startedMs;  // device time
    bool startedByHost;
    HW_FIELDS(pid, program, commandLine, startedMs, startedByHost)
};

struct ListProcesses {
    HW_NO_FIELDS
    struct Reply {
        std::vector<ProcessInfo> processes;
        HW_FIELDS(processes)
    };
};

// ---- named mutexes -------------------------------------------------------------------

struct MutexCreate {
    std::u16string name;
    bool initialOwner;
    HW_FIELDS(name, initialOwner)
    struct Reply {
        std::uint32_t status;
        std::uint64_t mutex;
        bool existed;
        HW_FIELDS(status, mutex, existed)
    };
};

// `result` is WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT. The owner is the
// connection (one per thread), so a thread that ends releases what it held.
struct MutexWait {
    std::uint64_t mutex;
    std::uint32_t timeoutMs;
    HW_FIELDS(mutex, timeoutMs)
    struct Reply {
        std::uint32_t status;
        std::uint32_t result;
        HW_FIELDS(status, result)
    };
};

struct MutexRelease {
    std::uint64_t mutex;
    HW_FIELDS(mutex)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct MutexClose {
    std::uint64_t mutex;
    HW_FIELDS(mutex)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- event log ------------------------------------------------------------------------

// Lets a device program or tool add its own line to the device's event log.
struct LogEvent {
    std::string kind;
    std::string text;
    HW_FIELDS(kind, text)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- windows and messages --------------------------------------------------------
// Window handles are the host's ids: never reused, and always multiples of 4, so a
// handle with its lowest bits set (as the shell passes some) still names it.

struct WindowInfo {
    std::uint64_t hwnd;
    std::uint64_t parent;
    std::uint32_t pid;
    std::u16string className;
    std::u16string text;
    std::uint32_t style;
    std::uint32_t id;  // control id of a child window
    bool visible;
    std::int32_t x, y, width, height;
    HW_FIELDS(hwnd, parent, pid, className, text, style, id, visible, x, y, width, height)
};

// Creates a window owned by the calling thread (its connection).
struct WindowCreate {
    std::u16string className;
    std::u16string text;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int32_t x, y, width, height;  // CW_USEDEFAULT: the host chooses
    std::uint64_t parent;
    std::uint32_t id;
    HW_FIELDS(className, text, style, exStyle, x, y, width, height, parent, id)
    struct Reply {
        std::uint32_t status;
        WindowInfo window;
        HW_FIELDS(status, window)
    };
};

// Removes a window of the calling thread and all its descendants; the reply
// lists them, children before their parents.
struct WindowDestroy {
    std::uint64_t hwnd;
    HW_FIELDS(hwnd)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint64_t> destroyed;
        HW_FIELDS(status, destroyed)
    };
};

struct WindowQuery {
    std::uint64_t hwnd;
    HW_FIELDS(hwnd)
    struct Reply {
        std::uint32_t status;
        WindowInfo window;
        bool ownedByCaller;  // the calling thread owns it
        HW_FIELDS(status, window, ownedByCaller)
    };
};

// Changes the host's copy of a window's text, style or visibility; only the
// owning thread may (other programs send WM_SETTEXT or call ShowWindow).
struct WindowUpdate {
    std::uint64_t hwnd;
    std::uint32_t what;  // kWindowText, kWindowStyle
    std::u16string text;
    std::uint32_t style;
    HW_FIELDS(hwnd, what, text, style)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};
inline constexpr std::uint32_t kWindowText = 1;
inline constexpr std::uint32_t kWindowStyle = 2;

// Moves and sizes a window of the calling thread (x and y relative to its
// parent, or to the screen for a top-level window).
struct WindowMove {
    std::uint64_t hwnd;
    std::int32_t x, y, width, height;
    HW_FIELDS(hwnd, x, y, width, height)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// Shows or hides any window; the owner hears of it by a posted WM_SHOWWINDOW.
struct WindowShow {
    std::uint64_t hwnd;
    bool visible;
    HW_FIELDS(hwnd, visible)
    struct Reply {
        std::uint32_t status;
        bool wasVisible;
        HW_FIELDS(status, wasVisible)
    };
};

// The first top-level window, front to back, whose class and text match; an
// empty optional field matches any.
struct WindowFind {
    bool anyClass;
    std::u16string className;
    bool anyText;
    std::u16string text;
    HW_FIELDS(anyClass, className, anyText, text)
    struct Reply {
        std::uint64_t hwnd;
        HW_FIELDS(hwnd)
    };
};

// The children of `parent` front to back, or the top-level windows for 0.
struct WindowChildren {
    std::uint64_t parent;
    HW_FIELDS(parent)
    struct Reply {
        std::uint32_t status;
        std::vector<WindowInfo> windows;
        HW_FIELDS(status, windows)
    };
};

// GetWindow: `relation` is GW_HWNDFIRST 0, GW_HWNDLAST 1, GW_HWNDNEXT 2,
// GW_HWNDPREV 3, GW_OWNER 4 (the parent here), GW_CHILD 5.
struct WindowRelative {
    std::uint64_t hwnd;
    std::uint32_t relation;
    HW_FIELDS(hwnd, relation)
    struct Reply {
        std::uint32_t status;
        std::uint64_t hwnd;
        HW_FIELDS(status, hwnd)
    };
};

struct SetForeground {
    std::uint64_t hwnd;
    HW_FIELDS(hwnd)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct GetForeground {
    HW_NO_FIELDS
    struct Reply {
        std::uint64_t hwnd;
        HW_FIELDS(hwnd)
    };
};

// Posts to a window of another thread (HWND_BROADCAST: every top-level window).
struct PostMessage {
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint64_t wParam;
    std::int64_t lParam;
    HW_FIELDS(hwnd, msg, wParam, lParam)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// Sends to a window of another thread and waits for its answer (or the timeout,
// real milliseconds; a dead owner answers at once with ERROR_INVALID_WINDOW_HANDLE).
// `text` carries the string of WM_SETTEXT; the answer's text is what WM_GETTEXT
// copied out.
struct SendMessage {
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::u16string text;
    std::uint32_t timeoutMs;
    HW_FIELDS(hwnd, msg, wParam, lParam, text, timeoutMs)
    struct Reply {
        std::uint32_t status;
        std::int64_t result;
        std::u16string text;
        HW_FIELDS(status, result, text)
    };
};

// The owner's answer to a SentMessageEvent; sent with request id 0, no reply.
struct SendReply {
    std::uint64_t sendId;
    std::int64_t result;
    std::u16string text;
    HW_FIELDS(sendId, result, text)
    struct Reply {
        HW_NO_FIELDS
    };
};

// Every window on the device, for emuctl.
struct ListWindows {
    HW_NO_FIELDS
    struct Reply {
        std::vector<WindowInfo> windows;
        std::uint64_t foreground;
        HW_FIELDS(windows, foreground)
    };
};

// ---- registry change notifications ---------------------------------------------------

// Watches one value: `key` and `subKey` name its key (which need not exist yet).
// Comparison codes, mask and targets as RegistryNotifyWindow takes them; the
// target text is used by the string comparisons.
struct RegNotifyAdd {
    std::int64_t key;
    std::u16string subKey;
    std::u16string valueName;
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint32_t userData;
    std::uint32_t comparison;
    std::uint32_t mask;
    std::uint32_t targetDword;
    std::u16string targetText;
    HW_FIELDS(key, subKey, valueName, hwnd, msg, userData, comparison, mask, targetDword,
              targetText)
    struct Reply {
        std::uint32_t status;
        std::uint64_t handle;
        HW_FIELDS(status, handle)
    };
};

struct RegNotifyClose {
    std::uint64_t handle;
    HW_FIELDS(handle)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- keyboard input ------------------------------------------------------------------
// A key goes first to every low-level keyboard hook (newest first; one that
// eats it ends its way), then to a registered hot key, then to the focus window
// of the foreground program.

struct KeyInput {
    std::uint32_t vk;
    bool down;
    bool hardware;         // from the device's keys (emuctl, console), not keybd_event
    std::uint32_t repeat;  // 0 for a first press, n for the n-th auto-repeat
    HW_FIELDS(vk, down, hardware, repeat)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// Installs a low-level keyboard hook for the calling thread.
struct HookAdd {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::uint64_t hook;
        HW_FIELDS(status, hook)
    };
};

struct HookRemove {
    std::uint64_t hook;
    HW_FIELDS(hook)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The hooking thread's verdict on a KeyHookEvent; request id 0, no reply.
struct HookAnswer {
    std::uint64_t call;
    bool eaten;
    HW_FIELDS(call, eaten)
    struct Reply {
        HW_NO_FIELDS
    };
};

struct HotKeyRegister {
    std::uint64_t hwnd;
    std::int32_t id;
    std::uint32_t modifiers;  // MOD_* bits, MOD_KEYUP 0x1000
    std::uint32_t vk;
    HW_FIELDS(hwnd, id, modifiers, vk)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct HotKeyUnregister {
    std::uint64_t hwnd;
    std::int32_t id;
    HW_FIELDS(hwnd, id)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct KeyState {
    std::uint32_t vk;
    HW_FIELDS(vk)
    struct Reply {
        bool down;
        HW_FIELDS(down)
    };
};

// Switches the device's own keys off and on; keybd_event still works.
struct KeyboardEnable {
    bool enable;
    HW_FIELDS(enable)
    struct Reply {
        std::uint32_t status;
        bool wasEnabled;
        HW_FIELDS(status, wasEnabled)
    };
};

// A tap on the screen at (x, y), pressed or lifted: it goes to the deepest
// visible window of the foreground program under the point.
struct TapInput {
    std::int32_t x;
    std::int32_t y;
    bool down;
    HW_FIELDS(x, y, down)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- the screen --------------------------------------------------------------------

// The screen as the user sees it (the status bar over the foreground program's
// picture), as PNG. With `knownStamp` equal to the current stamp the picture
// has not changed and `png` comes back empty, which lets a viewer ask often.
struct ScreenCapture {
    std::uint64_t knownStamp;  // 0: always send the picture
    HW_FIELDS(knownStamp)
    struct Reply {
        std::uint32_t status;
        std::uint64_t stamp;
        std::uint32_t width;
        std::uint32_t height;
        std::vector<std::uint8_t> png;
        HW_FIELDS(status, stamp, width, height, png)
    };
};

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

#define HW_EVENTS(X)      \
    X(PostedMessageEvent) \
    X(SentMessageEvent)   \
    X(KeyHookEvent)       \
    X(InputMessageEvent)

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

// POWER_STATE_ON wakes the device, POWER_STATE_OFF and POWER_STATE_SUSPEND put
// it to sleep, POWER_STATE_RESET reboots it (the reply follows the new boot; a
// device program that asks is ended by the reboot and gets none).
struct SetPowerState {
    std::uint32_t state;
    HW_FIELDS(state)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// PowerPolicyNotify: PPN_UNATTENDEDMODE with data != 0 takes a hold, 0 gives one back.
struct PowerPolicy {
    std::uint32_t message;
    std::uint32_t data;
    HW_FIELDS(message, data)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct PowerStatus {
    HW_NO_FIELDS
    struct Reply {
        bool on;
        std::uint32_t unattendedHolds;
        std::uint32_t pendingNotifications;
        std::int64_t nextDueMs;  // 0 when no time notification is pending
        HW_FIELDS(on, unattendedHolds, pendingNotifications, nextDueMs)
    };
};

// ---- the speaker -----------------------------------------------------------------------
// The host reads and times a played WAV file itself and records it in the event
// log; a synchronous player then waits out `durationMs` on the device clock.

// Plays a WAV file. `flags` are PlaySoundW's: SND_ASYNC 1, SND_NOSTOP 0x10 (fail
// with ERROR_BUSY while a sound plays).
struct SoundPlay {
    std::u16string devicePath;
    std::uint32_t flags;
    HW_FIELDS(devicePath, flags)
    struct Reply {
        std::uint32_t status;
        std::uint32_t durationMs;  // device milliseconds
        HW_FIELDS(status, durationMs)
    };
};

// Stops the sound that is playing, if any.
struct SoundStop {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// The wave-out volume: low word left, high word right.
struct WaveVolumeGet {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::uint32_t volume;
        HW_FIELDS(status, volume)
    };
};

struct WaveVolumeSet {
    std::uint32_t volume;
    HW_FIELDS(volume)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- the cursor ---------------------------------------------------------------------
// The phone's one cursor is the wait cursor: a program shows it while it is busy,
// and the screen shows it over that program's picture while the program is in front.
struct CursorShow {
    std::uint32_t wait;  // 1 shows the wait cursor, 0 hides it
    HW_FIELDS(wait)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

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
    X(SmsSend)                          \
    X(SmsOutbox)                        \
    /* the calendar */                  \
    X(CalendarList)                     \
    X(CalendarOccurrence)               \
    X(CalendarAdd)                      \
    X(CalendarImport)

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
