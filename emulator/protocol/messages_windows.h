// The device protocol: windows and the messages between them. Included by messages.h,
// whose request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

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

// A change of the foreground window as the calling thread delivers it: the
// WM_ACTIVATE of its own windows, the one that lost the foreground first (0:
// none of its windows). Each names the other window as its lParam when both
// belong to the same program, else 0. The host posts other threads theirs.
struct Activation {
    std::uint64_t inactive;
    std::int64_t inactiveOther;
    std::uint64_t active;
    std::int64_t activeOther;
    HW_FIELDS(inactive, inactiveOther, active, activeOther)
};

// Creates a window owned by the calling thread (its connection). A top-level
// window may have an owner: a top-level window of the same thread that it
// stays in front of and comes forward with.
struct WindowCreate {
    std::u16string className;
    std::u16string text;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::int32_t x, y, width, height;  // CW_USEDEFAULT: the host chooses
    std::uint64_t parent;
    std::uint32_t id;
    std::uint64_t owner;
    HW_FIELDS(className, text, style, exStyle, x, y, width, height, parent, id, owner)
    struct Reply {
        std::uint32_t status;
        WindowInfo window;
        HW_FIELDS(status, window)
    };
};

// Removes a window of the calling thread and all its descendants; the reply
// lists them, children before their parents, and the window of the thread that
// took over the foreground from them, if one did.
struct WindowDestroy {
    std::uint64_t hwnd;
    HW_FIELDS(hwnd)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint64_t> destroyed;
        Activation activation;
        HW_FIELDS(status, destroyed, activation)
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
// Showing never activates (SetForeground does); hiding the foreground window
// hands the foreground on, to its owner when it can take it, else to the
// visible window nearest the front.
struct WindowShow {
    std::uint64_t hwnd;
    bool visible;
    HW_FIELDS(hwnd, visible)
    struct Reply {
        std::uint32_t status;
        bool wasVisible;
        Activation activation;
        HW_FIELDS(status, wasVisible, activation)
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
// GW_HWNDPREV 3, GW_OWNER 4 (a top-level window's owner, a child's parent),
// GW_CHILD 5.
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

// Brings a window's top-level window forward with the windows it owns and makes
// it the foreground window; a disabled one (its modal dialog is up) hands the
// foreground to the owned window in front.
struct SetForeground {
    std::uint64_t hwnd;
    HW_FIELDS(hwnd)
    struct Reply {
        std::uint32_t status;
        Activation activation;
        HW_FIELDS(status, activation)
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

}  // namespace hw::proto
