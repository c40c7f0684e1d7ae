/*
 * Resolves prefixed file names against the configured file folder and the storage card, and opens
 * the resulting paths with the shell's open verb.
 */
#include "prefixed_files.h"

#include "shell_state.h"

bool ResolvePrefixedFile(const WCHAR* name, WCHAR* path) {
    return ResolvePrefixedName(name, path, g_settings.FilePath, g_storageCard);
}

bool OpenDocument(const WCHAR* path) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = g_mainWindow;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.nShow = SW_SHOW;
    return ShellExecuteEx(&info);
}
