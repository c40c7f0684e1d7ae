// Report.dll: speaks the time with recorded sounds. The program binds the three
// exports by name: Initdll once after loading, SetPreludePath before an hourly
// announcement, and TimeReport as the start routine of one thread per
// announcement.
//
// The library's state is written by the program's main thread before it starts
// an announcement thread, and only read by the announcement threads, which is
// why nothing here is locked.
#include "announce.h"
#include "ids.h"
#include "rules.h"
#include "windows.h"

namespace {

WCHAR g_baseFolder[MAX_PATH];
WCHAR g_preludePath[MAX_PATH];
HWND g_mainWindow;
Rule* g_rules;

// Releases the rule list when the library is unloaded (or the program ends).
struct RuleListRelease {
    ~RuleListRelease() {
        FreeRules(g_rules);
        g_rules = nullptr;
    }
} g_ruleListRelease;

void CopyBounded(WCHAR* to, const WCHAR* from) {
    if (!from) from = u"";
    lstrcpynW(to, from, MAX_PATH);
}

void PlaySync(void*, const WCHAR* path) {
    PlaySoundW(path, nullptr, 0);
}

void SleepFor(void*, DWORD milliseconds) {
    Sleep(milliseconds);
}

void PostReportDone(void*) {
    PostMessageW(g_mainWindow, WM_COMMAND, IDM_REPORT_DONE, 0);
}

}  // namespace

// Keeps the main window and the base folder and reads the rule file below it.
// Returns the first rule, null when the file could not be read.
extern "C" Rule* Initdll(HWND mainWindow, LPCWSTR folder) {
    g_mainWindow = mainWindow;
    CopyBounded(g_baseFolder, folder);
    FreeRules(g_rules);
    g_rules = nullptr;
    WCHAR path[MAX_PATH];
    if (_snwprintf(path, MAX_PATH, u"%s\\TimeFormat.ini", g_baseFolder) >= 0)
        g_rules = ReadRuleFile(path);
    return g_rules;
}

extern "C" void SetPreludePath(LPCWSTR path) {
    CopyBounded(g_preludePath, path);
}

// One announcement; `parameter` is the option word. Ends its thread.
extern "C" DWORD TimeReport(LPVOID parameter) {
    DWORD options = DWORD(reinterpret_cast<UINT_PTR>(parameter));
    SYSTEMTIME now;
    GetLocalTime(&now);
    ReportSettings settings{g_baseFolder, g_preludePath, g_rules};
    ReportActions actions{nullptr, PlaySync, SleepFor, PostReportDone};
    WCHAR* path = nullptr;
    if (!(options & kReportSilent))
        path = static_cast<WCHAR*>(LocalAlloc(LPTR, kReportPathChars * sizeof(WCHAR)));
    DWORD code = RunTimeReport(&settings, options, now.wHour, now.wMinute, path, &actions);
    if (path) LocalFree(path);
    ExitThread(code);
}
