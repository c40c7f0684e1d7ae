// The device's package installer (emuctl install and uninstall) with a setup
// library, and ShellExecuteEx opening programs, shortcuts and documents.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::BinDir;
using hw::test::TestDevice;
namespace fs = std::filesystem;

// Returns "(none)" when the read fails, so a missing value differs from an empty one in
// comparisons.
std::u16string Text(HKEY root, LPCWSTR key, LPCWSTR name) {
    WCHAR text[1024] = {};
    if (FAILED(RegistryGetString(root, key, name, text, 1024))) return u"(none)";
    return text;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps CR and NUL bytes as they are, for exact byte comparisons.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        fs::create_directories(device.Dir() / "pkg");
        // Written with LF line ends, which the utf16 install step turns into CRLF.
        std::ofstream(device.Dir() / "pkg" / "notes.txt") << "first line\nsecond\n";
    }

    std::string WritePackage(const std::string& extra) {
        fs::path file = device.Dir() / "pkg" / "test.pkg";
        std::ofstream(file) << "# a test package\n"
                               "name Test\n"
                               "folder \"\\Program Files\\Test\"\n"
                               "file build:bin/probe probe.exe\n"
                               "utf16 package:notes.txt \"\\My Documents\\Test\\notes.txt\"\n"
                               "key \"Software\\Test\"\n"
                               "value Greeting sz hello\n"
                               "value Count dword 3\n"
                               "shortcut \"\\Windows\\Start Menu\\Programs\\Test.lnk\" probe.exe\n"
                            << extra;
        return file.string();
    }

    int Emuctl(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::string ignored;
        // Output goes to a throwaway string when the caller does not want it.
        return device.Emuctl(args, out ? out : &ignored);
    }

    TestDevice device;
    // The parent of the binaries directory. A source such as build:bin/probe resolves under it, as
    // the size check against BinDir()/probe shows.
    const std::string build = BinDir().parent_path().string();
};

TEST_F(InstallerTest, InstallsFilesSettingsAndShortcutBetweenTheSetupHooks) {
    // The setup library's hooks log their calls to HKCU\Hooks, which the checks below read.
    std::string package = WritePackage("setup build:lib/libsetup_hooks.so\n");
    std::string out;
    ASSERT_EQ(Emuctl({"install", "--build", build, package}, &out), 0) << out;
    fs::path root = device.Layout().Root();
    EXPECT_TRUE(fs::exists(root / "Program Files/Test/probe.exe"));
    // The text arrives as the device's own: UTF-16LE with CRLF line ends.
    EXPECT_EQ(Bytes(root / "My Documents/Test/notes.txt"),
              std::string("f\0i\0r\0s\0t\0 \0l\0i\0n\0e\0\r\0\n\0s\0e\0c\0o\0n\0d\0\r\0\n\0", 40));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, u"Software\\Test", u"Greeting"), u"hello");
    DWORD count = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Test", u"Count", &count), S_OK);
    EXPECT_EQ(count, 3u);
    // The shortcut holds a character count, a #, and the quoted target. The target with its quotes
    // is 31 characters long.
    EXPECT_EQ(Bytes(root / "Windows/Start Menu/Programs/Test.lnk"),
              "31#\"\\Program Files\\Test\\probe.exe\"\r\n");
    // Init runs before any file is placed and Exit after, with one file counted.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, u"Hooks", u"Log"),
              u"Install_Init(1,0,\\Program Files\\Test,files=0);"
              u"Install_Exit(\\Program Files\\Test,failed=0,files=1);");

    // The shortcut starts the program through the shell.
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = u"\\Windows\\Start Menu\\Programs\\Test.lnk";
    EXPECT_TRUE(ShellExecuteEx(&info));
    EXPECT_TRUE(device.WaitForLog("process.start", "probe.exe"));

    // A second installation is an update: the user's values stay.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, 0, &key), ERROR_SUCCESS);
    // 10 bytes: four UTF-16 characters and the terminator.
    RegSetValueExW(key, u"Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"mine"), 10);
    RegCloseKey(key);
    ASSERT_EQ(Emuctl({"install", "--build", build, package}, &out), 0) << out;
    // The update leaves the user's value in place rather than writing the package's hello again.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, u"Software\\Test", u"Greeting"), u"mine");
    // On an update, the second Init argument is 1.
    EXPECT_NE(Text(HKEY_CURRENT_USER, u"Hooks", u"Log").find(u"Install_Init(1,1,"),
              std::u16string::npos);

    // Deleting the log first leaves only the uninstall hooks' entries to check.
    RegDeleteKeyW(HKEY_CURRENT_USER, u"Hooks");
    ASSERT_EQ(Emuctl({"uninstall", "Test"}, &out), 0) << out;
    EXPECT_FALSE(fs::exists(root / "Program Files/Test"));
    EXPECT_FALSE(fs::exists(root / "Windows/Start Menu/Programs/Test.lnk"));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, u"Software\\Test", u"Greeting"), u"(none)");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, u"Hooks", u"Log"),
              u"Uninstall_Init(\\Program Files\\Test,files=1);Uninstall_Exit(files=0);");
    // A second uninstall finds nothing and exits with 1 and a message.
    EXPECT_EQ(Emuctl({"uninstall", "Test"}, &out), 1);
    EXPECT_NE(out.find("Test is not installed"), std::string::npos) << out;
}

TEST_F(InstallerTest, AnUpdateReplacesTheFileOfAProgramThatIsRunning) {
    std::string package = WritePackage(""), out;
    ASSERT_EQ(Emuctl({"install", "--build", build, package}, &out), 0) << out;
    std::u16string arguments = u"window Kept Kept";
    PROCESS_INFORMATION running{};
    ASSERT_TRUE(CreateProcessW(u"\\Program Files\\Test\\probe.exe", arguments.data(), nullptr,
                               nullptr, FALSE, 0, nullptr, nullptr, nullptr, &running));
    // Waits up to 500 times 10 ms, about 5 seconds, for a window of class Kept from the probe.
    for (int i = 0; i < 500 && !FindWindowW(u"Kept", nullptr); ++i) Sleep(10);
    ASSERT_TRUE(FindWindowW(u"Kept", nullptr));

    EXPECT_EQ(Emuctl({"install", "--build", build, package}, &out), 0) << out;
    fs::path root = device.Layout().Root();
    // The same size as the build's probe shows that the device's file was replaced while the
    // program ran from it.
    EXPECT_EQ(fs::file_size(root / "Program Files/Test/probe.exe"),
              fs::file_size(BinDir() / "probe"));
    EXPECT_FALSE(fs::exists(root / "Program Files/Test/probe.exe.installing"));
    // A zero timeout returning WAIT_TIMEOUT means the process is still running.
    EXPECT_EQ(WaitForSingleObject(running.hProcess, 0), DWORD(WAIT_TIMEOUT))
        << "the running program goes on with the file it was started from";
    TerminateProcess(running.hProcess, 0);
    CloseHandle(running.hProcess);
    CloseHandle(running.hThread);
}

TEST_F(InstallerTest, ABadDescriptionInstallsNothingAndSaysWhere) {
    struct Case {
        std::string extra;
        std::string message;
    };
    const Case cases[] = {
        {"file build:bin/no-such-file x.exe\n", "test.pkg:10: no such file"},
        {"file /etc/passwd x\n", "test.pkg:10: a source starts with build: or package:"},
        {"value Count word 3\n", "test.pkg:10: a value is sz or dword"},
        {"frobnicate\n", "test.pkg:10: not understood"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Emuctl({"install", "--build", build, WritePackage(c.extra)}, &out), 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(device.Layout().Root() / "Program Files/Test"));
    }
}

TEST_F(InstallerTest, OpeningADocumentShowsItAndAMissingFileFails) {
    HANDLE file = CreateFileW(u"\\My Documents\\report.htm", GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.lpFile = u"\\My Documents\\report.htm";
    info.nShow = SW_SHOW;
    // lpVerb is still null here, so the document's default action runs.
    EXPECT_TRUE(ShellExecuteEx(&info));
    // An hInstApp above 32 signals success, as with ShellExecute.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
    EXPECT_TRUE(device.WaitForLog("shell.open", "\\My Documents\\report.htm"));

    info.lpFile = u"\\My Documents\\missing.htm";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    info.lpFile = u"\\My Documents\\report.htm";
    info.lpVerb = u"print";
    // The print verb has no association for this document, so the call fails.
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_ASSOCIATION));
}

}  // namespace
