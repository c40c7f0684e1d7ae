// How a sanitizer error in a process that a test started reaches the test: the
// host and the programs it started write their reports to the host's log, which
// the test device reads (and fails its test on) when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_device.h"
#include "windows.h"

namespace {

TEST(SanitizerReportsTest, EachReportIsFoundFromItsFirstLine) {
    const std::string asan =
        "=================================================================\n"
        "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
        "READ of size 1 at 0x602000000010 thread T0\n"
        "    #0 0x55bbeecd53f0 in WinMain tests/programs/probe.cpp:126\n"
        "SUMMARY: AddressSanitizer: heap-use-after-free tests/programs/probe.cpp:126 in WinMain\n";
    const std::string ubsan =
        "platform/src/kernel/wprintf.cpp:88:17: runtime error: signed integer overflow: "
        "2147483647 + 1 cannot be represented in type 'int'\n"
        "    #0 0x7f0a in Format platform/src/kernel/wprintf.cpp:88\n";
    const std::string leak =
        "==4243==ERROR: LeakSanitizer: detected memory leaks\n"
        "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n";
    const std::string hostLines = "host: listening on run/host.sock\nprocess.start probe.exe\n";

    EXPECT_TRUE(hw::test::SanitizerReports(hostLines).empty());
    EXPECT_TRUE(hw::test::SanitizerReports("").empty());
    std::vector<std::string> reports =
        hw::test::SanitizerReports(hostLines + asan + hostLines + ubsan + leak);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], asan.substr(asan.find("==4242==")) + hostLines);
    EXPECT_EQ(reports[1], ubsan);
    EXPECT_EQ(reports[2], leak);
}

#if defined(__SANITIZE_ADDRESS__)

// Only the sanitizer build sees the probe's read of freed memory.
TEST(SanitizerReportsTest, AUseAfterFreeInAProgramTheHostStartedReachesTheTest) {
    hw::test::TestDevice device;
    device.StartHost();
    device.Install("probe", "\\Windows\\probe.exe");
    std::u16string line = u"freed";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &info));
    CloseHandle(info.hThread);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    std::vector<std::string> reports = device.TakeSanitizerReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("heap-use-after-free"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("probe.cpp"), std::string::npos) << reports[0];
    EXPECT_TRUE(device.TakeSanitizerReports().empty()) << "a report is taken once";
}

#endif

}  // namespace
