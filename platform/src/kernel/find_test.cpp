/*
 * Runs the find calls against a temporary device whose Temp folder SetUp fills with four files,
 * one folder and one symbolic link. Names drives a whole search, from FindFirstFileW through
 * FindNextFileW to FindClose, and collects the names in the order they come back. Each expected
 * list therefore fixes the order as well as the set. The table test covers wildcards, case-blind
 * matching, forward slashes and the errors for bad names and paths. The other tests check the root
 * listing, the fields of one record, and that search handles and file handles cannot stand in for
 * each other.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel.h"
#include "temp_device_test.h"
#include "utf.h"

namespace {

namespace fs = std::filesystem;

class FindTest : public platform::testing::TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Stops after a fatal failure in the base SetUp, because the writes below rely on the
        // device it prepares.
        if (HasFatalFailure()) return;
        WriteHost("Temp/a.txt", "12345");
        WriteHost("Temp/B.TXT", "");
        WriteHost("Temp/c.log", "");
        WriteHost("Temp/noext", "");
        fs::create_directory(Host("Temp/Sub"));
        // The expected lists leave link.txt out, so a search must hide a symbolic link even when
        // its target is a file that the same pattern finds.
        fs::create_symlink("a.txt", Host("Temp/link.txt"));
    }

    // Every name a search for `pattern` returns, or the error it fails with.
    std::vector<std::string> Names(const char16_t* pattern, DWORD& error) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileW(pattern, &data);
        // GetLastError is read only when the search fails; a successful one reports 0, so a case
        // can expect an error of 0.
        error = find == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            names.push_back(platform::ToUtf8(data.cFileName));
        } while (FindNextFileW(find, &data));
        // The loop ends at the first FALSE from FindNextFileW, and that FALSE must mean the end of
        // the search rather than some other failure.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        return names;
    }
};

struct FindCase {
    const char16_t* pattern;
    std::vector<std::string> names;
    DWORD error;
};

TEST_F(FindTest, FindsWhatThePatternMatches) {
    // EXPECT_EQ on vectors compares order too, so this case-blind alphabetical order is the order
    // in which a search must hand out names.
    const std::vector<std::string> all = {"a.txt", "B.TXT", "c.log", "noext", "Sub"};
    // A pattern that matches nothing in an existing folder gives ERROR_FILE_NOT_FOUND. A missing
    // folder, or a file used as a folder, gives ERROR_PATH_NOT_FOUND. A '..' part or a '<' in a
    // name gives ERROR_INVALID_NAME.
    const FindCase cases[] = {
        {u"\\Temp\\*", all, 0},
        {u"\\Temp\\*.*", all, 0},
        {u"\\Temp\\*.txt", {"a.txt", "B.TXT"}, 0},
        {u"\\temp\\?.LOG", {"c.log"}, 0},
        {u"/Temp/*ext", {"noext"}, 0},
        {u"\\Temp\\b.txt", {"B.TXT"}, 0},  // a plain name finds that file
        {u"\\Temp\\sub", {"Sub"}, 0},
        {u"\\Temp\\*.none", {}, ERROR_FILE_NOT_FOUND},
        {u"\\Temp\\missing.txt", {}, ERROR_FILE_NOT_FOUND},
        {u"\\Temp\\link.txt", {}, ERROR_FILE_NOT_FOUND},  // links are not shown
        {u"\\Nowhere\\*", {}, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\a.txt\\*", {}, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\..\\*", {}, ERROR_INVALID_NAME},
        {u"\\Temp\\a<b", {}, ERROR_INVALID_NAME},
    };
    for (const FindCase& c : cases) {
        // All cases share one test body, so the trace labels each failure with its pattern.
        SCOPED_TRACE(platform::ToUtf8(c.pattern));
        DWORD error = 0;
        EXPECT_EQ(Names(c.pattern, error), c.names);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(FindTest, RootListingHasNoDotEntries) {
    DWORD error = 0;
    std::vector<std::string> names = Names(u"\\*", error);
    EXPECT_EQ(error, 0u);
    // The root listing must include the device's Windows folder.
    EXPECT_NE(std::find(names.begin(), names.end(), "Windows"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "."), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), ".."), names.end());
}

TEST_F(FindTest, RecordsCarryAttributesSizesAndTimes) {
    // 2020-01-02 03:04:05.5 UTC, in FILETIME ticks.
    const ULONGLONG kTicks = 132224078455000000ull;
    // Access and write times are both set to the same instant. 1577934245 s × 10000000 ticks, plus
    // 5000000 ticks for the half second, plus the 116444736000000000 ticks from 1601 to 1970,
    // gives 132224078455000000.
    const struct timespec times[2] = {{1577934245, 500000000}, {1577934245, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("Temp/a.txt").c_str(), times, 0), 0);
    // 0444 removes the owner's write bit, which is what marks a record read-only.
    fs::permissions(Host("Temp/c.log"), fs::perms(0444));

    WIN32_FIND_DATAW data{};
    // Searching for A.TXT in capitals still finds a.txt. Its owner may write it, so the record
    // carries the archive bit alone.
    HANDLE find = FindFirstFileW(u"\\Temp\\A.TXT", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(
        (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime,
        kTicks);
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // The first FindClose removed the handle, so closing it a second time must fail.
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    find = FindFirstFileW(u"\\Temp\\c.log", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    FindClose(find);

    // S* matches only Sub. A folder's record gets the directory bit and no archive bit.
    find = FindFirstFileW(u"\\Temp\\S*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);
}

TEST_F(FindTest, SearchHandlesAreNotFileHandles) {
    HANDLE file = CreateFileW(u"\\Temp\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WIN32_FIND_DATAW data{};
    // A file handle is not a search, so both find calls reject it. Because FindClose refused it,
    // the handle is still open and CloseHandle succeeds.
    EXPECT_FALSE(FindNextFileW(file, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}

}  // namespace
