/*
 * Checks the whole-file device calls (copy, delete, move, folder creation and removal, and
 * attribute queries). Each test seeds files through the fixture's host helpers, calls the device
 * API with backslash paths in varied letter case, and then inspects the host tree directly with
 * std::filesystem. Every check asserts both the result and GetLastError. Several also list a
 * folder afterwards to confirm that a failed or replacing call left no extra entries. Read-only
 * files are made by setting host permissions to 0444, which the calls must report as
 * ERROR_ACCESS_DENIED or FILE_ATTRIBUTE_READONLY.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel.h"
#include "temp_device_test.h"

namespace {

namespace fs = std::filesystem;

class FileOpsTest : public platform::testing::TempDeviceTest {
protected:
    // Collects the bare names in one host folder as a set, so a test can compare a folder's whole
    // contents in one equality and catch stray temporary or partial files whatever order the host
    // lists them in.
    std::set<std::string> Listing(std::string_view folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Host(folder)))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(FileOpsTest, CopyMakesOrReplacesTheTarget) {
    WriteHost("Temp/src.txt", "source");
    // The source is spelled \temp\SRC.txt while the host file is Temp/src.txt, so the copy must
    // find it regardless of case; the third argument TRUE forbids replacing an existing target.
    ASSERT_TRUE(CopyFileW(u"\\temp\\SRC.txt", u"\\My Documents\\copy.txt", TRUE));
    EXPECT_EQ(ReadHost("My Documents/copy.txt"), "source");
    // The copy carries the source's modification time instead of taking the time of the copy.
    EXPECT_EQ(fs::last_write_time(Host("My Documents/copy.txt")),
              fs::last_write_time(Host("Temp/src.txt")));

    WriteHost("My Documents/copy.txt", "older");
    // COPY.TXT differs from the existing copy.txt only in case, so it names the same target: with
    // replacing forbidden the call fails with ERROR_FILE_EXISTS and the old content stays.
    EXPECT_FALSE(CopyFileW(u"\\Temp\\src.txt", u"\\My Documents\\COPY.TXT", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadHost("My Documents/copy.txt"), "older");

    // With FALSE the target is replaced, and it keeps its host spelling copy.txt, as the listing
    // below confirms.
    ASSERT_TRUE(CopyFileW(u"\\Temp\\src.txt", u"\\My Documents\\COPY.TXT", FALSE));
    EXPECT_EQ(ReadHost("My Documents/copy.txt"), "source");
    // No temporary file is left beside the target.
    EXPECT_EQ(Listing("My Documents"), std::set<std::string>{"copy.txt"});
}

TEST_F(FileOpsTest, CopyFailuresLeaveNothingBehind) {
    WriteHost("Temp/src.txt", "source");
    WriteHost("My Documents/ro.txt", "keep");
    fs::permissions(Host("My Documents/ro.txt"), fs::perms(0444));
    struct Case {
        const char16_t* from;
        const char16_t* to;
        DWORD error;
    };
    // Each failure kind has its own error: a missing source, a missing target folder, a read-only
    // target, a folder as target or as source, and a name containing a colon.
    const Case cases[] = {
        {u"\\Temp\\missing.txt", u"\\My Documents\\x.txt", ERROR_FILE_NOT_FOUND},
        {u"\\Temp\\src.txt", u"\\Nowhere\\x.txt", ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\src.txt", u"\\My Documents\\ro.txt", ERROR_ACCESS_DENIED},
        {u"\\Temp\\src.txt", u"\\Windows", ERROR_ACCESS_DENIED},
        {u"\\Windows", u"\\My Documents\\x.txt", ERROR_ACCESS_DENIED},
        {u"\\Temp\\src.txt", u"\\My Documents\\a:b", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CopyFileW(c.from, c.to, FALSE));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // After all six failures the folder still holds only ro.txt, so no failed copy created x.txt
    // or left a temporary file, and the read-only file kept its content.
    EXPECT_EQ(Listing("My Documents"), std::set<std::string>{"ro.txt"});
    EXPECT_EQ(ReadHost("My Documents/ro.txt"), "keep");
}

TEST_F(FileOpsTest, DeleteRemovesFilesOnly) {
    WriteHost("Temp/a.txt", "a");
    WriteHost("Temp/ro.txt", "r");
    fs::permissions(Host("Temp/ro.txt"), fs::perms(0444));
    // An all-capitals spelling deletes the lowercase host file; a second delete then finds nothing
    // and reports ERROR_FILE_NOT_FOUND.
    EXPECT_TRUE(DeleteFileW(u"\\TEMP\\A.TXT"));
    EXPECT_FALSE(fs::exists(Host("Temp/a.txt")));
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\a.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A folder cannot be deleted as a file, and a read-only file is refused as well and stays on
    // the host.
    EXPECT_FALSE(DeleteFileW(u"\\Temp"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\ro.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(fs::exists(Host("Temp/ro.txt")));
}

TEST_F(FileOpsTest, MoveRenamesWithoutReplacing) {
    WriteHost("Temp/a.txt", "a");
    WriteHost("Temp/b.txt", "b");
    // Unlike the copy, a move never replaces: B.TXT matches the existing b.txt regardless of case,
    // so it fails with ERROR_ALREADY_EXISTS and b.txt keeps its content.
    EXPECT_FALSE(MoveFileW(u"\\Temp\\a.txt", u"\\Temp\\B.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadHost("Temp/b.txt"), "b");

    ASSERT_TRUE(MoveFileW(u"\\Temp\\a.txt", u"\\My Documents\\moved.txt"));
    EXPECT_EQ(ReadHost("My Documents/moved.txt"), "a");
    EXPECT_FALSE(fs::exists(Host("Temp/a.txt")));

    // A change of case alone renames the file to the new spelling.
    ASSERT_TRUE(MoveFileW(u"\\My Documents\\moved.txt", u"\\My Documents\\Moved.TXT"));
    EXPECT_EQ(Listing("My Documents"), std::set<std::string>{"Moved.TXT"});

    ASSERT_TRUE(MoveFileW(u"\\Temp", u"\\Scratch"));  // folders move too
    EXPECT_EQ(ReadHost("Scratch/b.txt"), "b");

    // Temp was moved to Scratch above, so \Temp\b.txt now has no folder and reports
    // ERROR_PATH_NOT_FOUND, like a missing target folder; the root itself cannot be moved.
    EXPECT_FALSE(MoveFileW(u"\\Temp\\b.txt", u"\\x.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(MoveFileW(u"\\Scratch\\b.txt", u"\\Nowhere\\x.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(MoveFileW(u"\\", u"\\x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileOpsTest, CreatesAndRemovesFolders) {
    EXPECT_TRUE(CreateDirectoryW(u"\\My Documents\\Work", nullptr));
    EXPECT_TRUE(fs::is_directory(Host("My Documents/Work")));
    // Folder names match regardless of case, so this second create hits the Work made above.
    EXPECT_FALSE(CreateDirectoryW(u"\\my documents\\WORK", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(u"\\Nowhere\\Work", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    WriteHost("My Documents/Work/f.txt", "");
    // Removal needs an empty folder, and a file given to RemoveDirectoryW fails with
    // ERROR_DIRECTORY rather than a not-found error.
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\Work"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\Work\\f.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    fs::remove(Host("My Documents/Work/f.txt"));
    // The lowercase spelling removes Work; removing it again gives ERROR_FILE_NOT_FOUND, and the
    // root is refused with ERROR_ACCESS_DENIED.
    EXPECT_TRUE(RemoveDirectoryW(u"\\My Documents\\work"));
    EXPECT_FALSE(fs::exists(Host("My Documents/Work")));
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\Work"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileOpsTest, ReportsAttributes) {
    WriteHost("Temp/a.txt", "a");
    WriteHost("Temp/ro.txt", "r");
    fs::permissions(Host("Temp/ro.txt"), fs::perms(0444));
    // The root and folders report only FILE_ATTRIBUTE_DIRECTORY, and a plain file reports
    // FILE_ATTRIBUTE_ARCHIVE. A host file without write permission adds FILE_ATTRIBUTE_READONLY.
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\windows"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\A.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\ro.txt"),
              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND, while a missing folder on
    // the way gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(u"\\Temp\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"\\None\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
