// ShellExecuteEx with the verb "open": programs start, shortcuts start what they
// name, and any other file is a document, which the device's event log (and so
// the console) shows as opened. A web page (.htm, .html) opens in the help
// viewer when the device has one (it comes with the system windows); other
// documents have no viewer on the device.
#include <optional>
#include <string>

#include "client/host_call.h"
#include "rom_programs.h"
#include "shell/shortcut.h"
#include "utf16.h"
#include "windows.h"

namespace {

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() &&
           _wcsicmp(std::u16string(text.substr(text.size() - end.size())).c_str(),
                    std::u16string(end).c_str()) == 0;
}

BOOL Start(LPSHELLEXECUTEINFO info, const std::u16string& program, std::u16string arguments) {
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, nullptr, &process))
        return FALSE;
    CloseHandle(process.hThread);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
        info->hProcess = process.hProcess;
    else
        CloseHandle(process.hProcess);
    return TRUE;
}

BOOL Fail(LPSHELLEXECUTEINFO info, DWORD error) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(std::uintptr_t(error < 32 ? error : 31));
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
    if (!info || info->cbSize < offsetof(SHELLEXECUTEINFO, hInstApp) + sizeof(HINSTANCE) ||
        !info->lpFile || !info->lpFile[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->lpVerb && info->lpVerb[0] && _wcsicmp(info->lpVerb, u"open") != 0)
        return Fail(info, ERROR_NO_ASSOCIATION);
    // A document without a viewer opens in no process of its own, and a
    // failure starts none: the caller that asked for the process gets none.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = nullptr;
    std::u16string file = info->lpFile;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(info, ERROR_FILE_NOT_FOUND);

    BOOL started = FALSE;
    if (EndsWithNoCase(file, u".exe")) {
        started = Start(info, file, info->lpParameters ? info->lpParameters : u"");
    } else if (EndsWithNoCase(file, u".lnk")) {
        std::optional<platform::ShortcutTarget> target = platform::ReadShortcut(file);
        if (!target) return Fail(info, ERROR_BAD_FORMAT);
        started = Start(info, target->program, target->arguments);
    } else {
        auto reply = platform::CallHost(
            hw::proto::LogEvent{"shell.open", "\"" + hw::Utf16ToUtf8(file) + "\""});
        started = reply && reply->status == 0;
        if (!started) SetLastError(ERROR_NOT_SUPPORTED);
        std::u16string viewer(hw::kHelpViewerPath);
        if (started && (EndsWithNoCase(file, u".htm") || EndsWithNoCase(file, u".html")) &&
            GetFileAttributesW(viewer.c_str()) != INVALID_FILE_ATTRIBUTES)
            started = Start(info, viewer, file);
    }
    if (!started) return Fail(info, GetLastError());
    info->hInstApp = reinterpret_cast<HINSTANCE>(std::uintptr_t(42));
    return TRUE;
}
