// The frame every dialog of the library runs in: the empty dialog template 138
// of the library run modally, made full screen with its menu bar, its title
// loaded from the language module; and the screen values the dialogs' layouts
// are computed from.
#pragma once

#include "library_state.h"
#include "windows.h"

// Loads string `stringId` of languageModule into textBuffer and makes it the
// window's text.
void SetTitleFromResource(HWND window, UINT stringId);
// The menu bar `menuBarId` of languageModule under `window`; nullptr when the
// shell could not make it.
HWND CreateDialogMenuBar(HWND window, UINT menuBarId);
// Makes `dialog` full screen (Done button, input panel down) and gives it its
// menu bar; nullptr when either failed, and the dialog then builds nothing.
HWND InitFullScreenDialog(HWND dialog, UINT menuBarId);
// Runs the library's empty template 138 modally over `parent` with `procedure`
// (initialisation parameter 0); the dialog's end code, or -1 when the template
// is missing.
INT_PTR RunLibraryDialog(HWND parent, DLGPROC procedure);
// RunLibraryDialog with the push-button class registered for the library for
// the dialog's run, and unregistered after it.
INT_PTR RunDialogWithPushButtons(HWND parent, DLGPROC procedure);

// The screen values the layouts are computed from: S and T the screen's width
// and height, W the usable width (S − 12 in landscape, so that a scroll bar
// fits), w wide screen (S ≥ 240), n narrow (S ≤ 240), z Chinese user interface,
// h the row height and p the row pitch.
struct ScreenValues {
    int S;
    int T;
    int W;
    int w;
    int n;
    int z;
    int h;
    static constexpr int p = 22;
};
inline ScreenValues CurrentScreenValues() {
    ScreenValues v{};
    v.S = GetSystemMetrics(SM_CXSCREEN);
    v.T = GetSystemMetrics(SM_CYSCREEN);
    v.W = v.S >= v.T ? v.S - 12 : v.S;
    v.w = wideScreen ? 1 : 0;
    v.n = v.S <= 240 ? 1 : 0;
    v.z = chineseUi ? 1 : 0;
    v.h = 15 + 2 * v.z;
    return v;
}
