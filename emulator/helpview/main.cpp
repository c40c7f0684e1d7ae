// helpview: the phone's help viewer, part of the device's ROM beside the
// system windows. ShellExecuteEx starts it for an .htm or .html file with the
// file's device path as its command line; it shows the page as text until its
// soft key or Back closes it, and the program that opened it is in front
// again.
#include <algorithm>
#include <string>

#include "help_viewer.h"
#include "html_page.h"
#include "viewer_window.h"

namespace {

// Pages are small; a bigger file is shown as far as this.
constexpr DWORD kLargestPage = 4 * 1024 * 1024;

// The path as the command line gives it, without the quotes a caller may
// have put round it.
std::u16string PathFrom(const WCHAR* commandLine) {
    std::u16string path = commandLine ? commandLine : u"";
    while (!path.empty() && path.back() == u' ') path.pop_back();
    while (!path.empty() && path.front() == u' ') path.erase(0, 1);
    if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"')
        path = path.substr(1, path.size() - 2);
    return path;
}

bool ReadPage(const std::u16string& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE;
    if (ok) {
        bytes.resize(std::min(size, kLargestPage));
        DWORD read = 0;
        ok = bytes.empty() || ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
        bytes.resize(ok ? read : 0);
    }
    CloseHandle(file);
    return ok;
}

// The page's name for the title bar when it has no title of its own.
std::u16string FileName(const std::u16string& path) {
    size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    using namespace helpview;
    std::u16string path = PathFrom(commandLine);
    std::string bytes;
    Page page;
    if (path.empty() || !ReadPage(path, bytes)) {
        // Opened through ShellExecuteEx the file was there; it may have gone
        // since, and the viewer says so rather than showing an empty page.
        page.title = u"Help";
        page.blocks.push_back(Block{
            BlockKind::Paragraph, 0, 0, u"", {Run{u"The page " + path + u" cannot be opened."}}});
    } else {
        page = ParseHtml(bytes);
    }
    // A page opened while another is shown takes its place.
    if (HWND shown = FindWindowW(kViewerClass, nullptr)) SendMessageW(shown, WM_COMMAND, IDOK, 0);
    if (!RegisterViewer(instance)) return 2;
    if (!OpenViewer(instance, std::move(page), FileName(path), GetForegroundWindow())) return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}
