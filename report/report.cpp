// Report.dll: speaks the time with recorded sounds. The program binds the
// exports by name: Initdll once after loading, SetPreludePath before an hourly
// announcement, TimeReport as the start routine of one thread per announcement,
// and StopReport when it ends.
//
// The library's state is written by the program's main thread before it starts
// an announcement thread, and only read by the announcement threads, which is
// why nothing here is locked; the stop flag is a single word.
#include <atomic>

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

// Set by StopReport: an announcement under way plays nothing more and stops
// waiting, so that its thread ends soon and the library can go.
std::atomic<bool> g_stopping{false};

void PlaySync(void*, const WCHAR* path) {
    if (!g_stopping) PlaySoundW(path, nullptr, 0);
}

void SleepFor(void*, DWORD milliseconds) {
    constexpr DWORD kSlice = 100;
    for (DWORD slept = 0; slept < milliseconds && !g_stopping; slept += kSlice)
        Sleep(milliseconds - slept < kSlice ? milliseconds - slept : kSlice);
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

// Ends every announcement under way: the sound playing now is cut, and the
// rest of each announcement plays nothing. Called once, when the program ends.
extern "C" void StopReport() {
    g_stopping = true;
    PlaySoundW(nullptr, nullptr, 0);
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
