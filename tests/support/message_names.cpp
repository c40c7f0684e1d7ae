/*
 * Turns message numbers and parameter values into the text that recorders and failure messages
 * print. MessageName scans a fixed table first, then falls back to an offset from WM_APP or
 * WM_USER, then to hex padded to four digits. Hex prints any value in upper-case hex with no
 * padding.
 */
#include "message_names.h"

#include <cstdio>

namespace hw::test {
namespace {

// One row of the name table: a message number and the literal printed for it.
struct Named {
    UINT message;
    const char* name;
};

// Every message the platform declares, in number order.
constexpr Named kNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
    {WM_SETFONT, "WM_SETFONT"},
    {WM_GETFONT, "WM_GETFONT"},
    {WM_NOTIFY, "WM_NOTIFY"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_HOTKEY, "WM_HOTKEY"},
};

}  // namespace

std::string MessageName(UINT message) {
    for (const Named& n : kNames)
        if (n.message == message) return n.name;
    // WM_APP + 3 gives "WM_APP+3" and WM_APP itself "WM_APP+0"; from 0xC000 up a number falls
    // through to hex, as 0xC123 does.
    if (message >= WM_APP && message < 0xC000) return "WM_APP+" + std::to_string(message - WM_APP);
    if (message >= WM_USER && message < WM_APP)
        return "WM_USER+" + std::to_string(message - WM_USER);
    char hex[16];
    // %04X pads to at least four digits, so 0x99 prints as "0x0099"; 16 bytes hold the prefix and
    // any 32-bit value.
    std::snprintf(hex, sizeof hex, "0x%04X", message);
    return hex;
}

std::string Hex(unsigned long long value) {
    char text[24];
    // No padding here: 31 prints "0x1F" and zero prints "0x0"; 24 bytes hold the prefix and the 16
    // digits of a 64-bit value.
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

}  // namespace hw::test
