// ShellExecuteEx as a dialog's play button calls it: without any error box
// (SEE_MASK_FLAG_NO_UI), and asking for the started process
// (SEE_MASK_NOCLOSEPROCESS).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

struct OpenCase {
    const char* name;
    LPCWSTR file;
    LPCWSTR parameters;
    BOOL opened;
    DWORD error;
    bool process;
};

TEST(ShellExecute, QuietOpeningGivesTheProcessOnlyWhenOneStarted) {
    TestDevice device;
    device.StartHost();
    device.Install("probe", "\\Windows\\probe.exe");
    std::ofstream(device.Layout().Root() / "My Documents" / "Ring.wav") << "RIFF";
    const OpenCase cases[] = {
        {"a program", u"\\Windows\\probe.exe", u"exit 7", TRUE, 0, true},
        {"a document", u"\\My Documents\\Ring.wav", nullptr, TRUE, 0, false},
        {"a missing file", u"\\My Documents\\Gone.wav", nullptr, FALSE, ERROR_FILE_NOT_FOUND,
         false},
    };
    HWND before = GetForegroundWindow();
    for (const OpenCase& c : cases) {
        SHELLEXECUTEINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = u"open";
        info.lpFile = c.file;
        info.lpParameters = c.parameters;
        info.nShow = SW_SHOW;
        // What a caller's record may hold before the call.
        info.hProcess = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5A5A));
        SetLastError(0);
        EXPECT_EQ(ShellExecuteEx(&info), c.opened) << c.name;
        if (!c.opened) {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
            EXPECT_LE(reinterpret_cast<ULONG_PTR>(info.hInstApp), 32u) << c.name;
        }
        EXPECT_EQ(info.hProcess != nullptr, c.process) << c.name;
        if (c.process) {
            // The handle is the started program's: it can be waited for and
            // tells the program's exit code.
            EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0) << c.name;
            DWORD code = 0;
            EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
            EXPECT_EQ(code, 7u);
            CloseHandle(info.hProcess);
        }
    }
    // Nothing was shown for the failure: no box came to the front.
    EXPECT_EQ(GetForegroundWindow(), before);
    EXPECT_TRUE(device.WaitForLog("shell.open", "\\My Documents\\Ring.wav"));
}

}  // namespace
