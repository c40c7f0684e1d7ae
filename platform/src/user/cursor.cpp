// The cursor. The phone has no pointer: its one visible cursor is the wait
// cursor, which the screen shows over a busy program while it is in front.
// The arrow cursor exists so that a program can put it back; it shows nothing.
#include <atomic>

#include "client/host_call.h"
#include "windows.h"

namespace {

// The system cursors are fixed tokens, never freed.
char g_arrow, g_wait;
std::atomic<HCURSOR> g_current{nullptr};

HCURSOR Token(char& cursor) {
    return reinterpret_cast<HCURSOR>(&cursor);
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Only the system's cursors: programs here carry no cursor resources.
    if (!instance) {
        if (name == IDC_ARROW) return Token(g_arrow);
        if (name == IDC_WAIT) return Token(g_wait);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR before = g_current.exchange(cursor);
    bool wait = cursor == Token(g_wait), waited = before == Token(g_wait);
    if (wait != waited) platform::CallHost(hw::proto::CursorShow{wait ? 1u : 0u});
    return before;
}

HCURSOR GetCursor() {
    return g_current.load();
}
