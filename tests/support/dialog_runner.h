// Running a test dialog: the empty full-screen frame template every dialog of
// the program is built on (dialog 138 of support/dialogs.hwres), a modal run
// driven from another thread, and the screen without its status bar.
#pragma once

#include <filesystem>
#include <string>
#include <thread>

#include "png_io.h"
#include "test_device.h"
#include "windows.h"

namespace hw::test {

inline LPCDLGTEMPLATEW DialogTemplate(WORD id = 138) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

// Runs `procedure` modally on the frame template. Once the dialog is up,
// `act(dialog)` runs on another thread; afterwards the dialog is cancelled
// (WM_COMMAND IDCANCEL; the procedure ends it), so a test never waits for ever.
template <class Act>
INT_PTR RunDialog(DLGPROC procedure, Act act, LPARAM param = 0) {
    std::thread user([&] {
        // The dialog is up once it is shown in front: its controls are made
        // and WM_INITDIALOG has run by then.
        HWND dialog = nullptr;
        for (int i = 0; i < 300; ++i) {
            dialog = FindWindowW(u"Dialog", nullptr);
            if (dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog) break;
            Sleep(10);
        }
        if (!dialog) return;
        Sleep(50);
        act(dialog);
        Sleep(100);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR result = DialogBoxIndirectParamW(nullptr, DialogTemplate(), nullptr, procedure, param);
    user.join();
    return result;
}

// The text of control `id` of `dialog`.
inline std::u16string DialogItemText(HWND dialog, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// The text of control `id` once it reads `expected` (input sent with emuctl
// reaches the dialog's thread a moment later, and a message sent to the
// dialog meanwhile would overtake it), or what it reads after 2 s.
inline std::u16string DialogItemTextOnce(HWND dialog, int id, const std::u16string& expected) {
    WaitUntil([&] { return DialogItemText(dialog, id) == expected; }, 2);
    return DialogItemText(dialog, id);
}

// The picture in `file` without the top `bar` rows (the status bar, whose
// clock changes), or nullptr with the reason in `error`.
inline std::unique_ptr<platform::gdi::Surface> BelowStatusBar(const std::filesystem::path& file,
                                                              int bar, std::string& error) {
    auto picture = platform::gdi::ReadPng(file, error);
    if (!picture) return nullptr;
    auto body = std::make_unique<platform::gdi::Surface>(picture->Width(), picture->Height() - bar);
    for (int y = 0; y < body->Height(); ++y)
        for (int x = 0; x < body->Width(); ++x) body->Row(y)[x] = picture->At(x, y + bar);
    return body;
}

}  // namespace hw::test
