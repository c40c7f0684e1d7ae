/*
 * Checks CreateFileW and the handle calls by opening device paths through a small Open wrapper and
 * comparing the results with what the fixture reads from the host tree. The disposition test runs
 * a ten-row table, each row starting from a missing or freshly written file, and checks the
 * handle, the last error and the content left behind. The other tests cover reading, writing and
 * seeking on one handle, and the access a handle was opened with. They also cover refusals for
 * folders and read-only files, the in-process share checks, and rejection of bad arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "kernel.h"
#include "temp_device_test.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public platform::testing::TempDeviceTest {
protected:
    // Every open passes no security attributes and no template, with FILE_ATTRIBUTE_NORMAL as
    // flags; since that lacks FILE_ATTRIBUTE_READONLY, any file CreateFileW creates here gets mode
    // 0666.
    HANDLE Open(const char16_t* name, DWORD access, DWORD share, DWORD disposition) {
        return CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
};

// One row of the disposition table: whether the file exists before the open, whether a handle is
// expected, the last error the call must leave, and the content afterwards, where an empty string
// means created or truncated.
struct DispositionCase {
    DWORD disposition;
    bool exists;
    bool succeeds;
    DWORD lastError;
    const char* contentAfter;  // nullptr: the file must not exist afterwards
};

TEST_F(FilesTest, DispositionsOnExistingAndMissingFiles) {
    // The rows follow CreateFileW: ERROR_ALREADY_EXISTS is reported only when CREATE_ALWAYS or
    // OPEN_ALWAYS find the file. CREATE_ALWAYS and TRUNCATE_EXISTING empty an existing "old",
    // while the OPEN dispositions keep it. The two that need an existing file fail with
    // ERROR_FILE_NOT_FOUND and create nothing.
    const DispositionCase cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const DispositionCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << c.disposition << " exists " << c.exists);
        fs::remove(Host("My Documents/f.txt"));
        if (c.exists) WriteHost("My Documents/f.txt", "old");
        // Seeding 999 proves each call sets the last error itself, ERROR_SUCCESS included, instead
        // of leaving an earlier value.
        SetLastError(999);
        // Share mode 0 is harmless because each handle is closed before the next row; the name
        // differs in case from the host file.
        HANDLE h = Open(u"\\my documents\\F.TXT", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.succeeds);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.contentAfter) {
            // A file made here keeps the spelling it was asked for, in the real folder.
            fs::path file = c.exists ? Host("My Documents/f.txt") : Host("My Documents/F.TXT");
            EXPECT_TRUE(fs::exists(file));
            // The host path is made relative to Root so it can be passed back to ReadHost.
            EXPECT_EQ(ReadHost(fs::relative(file, Root()).string()), c.contentAfter);
            fs::remove(file);
        } else {
            // Where nothing may exist, the whole folder must be empty, which also catches a file
            // created under any other spelling.
            EXPECT_TRUE(fs::is_empty(Host("My Documents")));
        }
    }
}

TEST_F(FilesTest, ReadsWritesSeeksAndSizes) {
    HANDLE h = Open(u"\\Temp\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);
    EXPECT_TRUE(FlushFileBuffers(h));
    // GetFileSize reads the size from the open descriptor with fstat, so the 11 written bytes show
    // without closing the handle.
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    EXPECT_EQ(ReadHost("Temp/data.bin"), "hello world");

    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    char buffer[32] = {};
    ASSERT_TRUE(ReadFile(h, buffer, 5, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "hello");
    // After reading five bytes the pointer is at 5; moving 1 from there, or -5 from the end of 11
    // bytes, both land on 6, the start of "world".
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    // The read asks for 32 bytes but stops at end of file with the 5 that remain, and still
    // succeeds.
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "world");
    // At the end a read succeeds and reads nothing.
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // Moving -12 from the end of an 11-byte file would reach -1, so SetFilePointer refuses with
    // ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -12, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_BEGIN), 2u);  // 4 GiB + 2, past the end
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // Seeking past the end does not grow the file; sizeHigh starts at 7 to show GetFileSize
    // overwrites it with the zero high part.
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 11u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_TRUE(CloseHandle(h));

    // Once closed, the handle no longer resolves, so each call fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, HandlesOnlyDoWhatTheirAccessAllows) {
    WriteHost("Temp/a.txt", "abc");
    char buffer[4];
    DWORD done = 0;
    HANDLE reader =
        Open(u"\\Temp\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Access is checked per handle before any I/O: a GENERIC_READ handle cannot write and a
    // GENERIC_WRITE handle cannot read, both failing with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Both opens share reading and writing, so this second open passes the share check against the
    // reader.
    HANDLE writer =
        Open(u"\\Temp\\a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
    CloseHandle(writer);

    // Truncating needs write access.
    EXPECT_EQ(Open(u"\\Temp\\a.txt", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // CreateFileW rejects this before resolving the path, so the content is untouched.
    EXPECT_EQ(ReadHost("Temp/a.txt"), "abc");
}

TEST_F(FilesTest, FoldersAndReadOnlyFilesRefuseFileAccess) {
    // A folder found by lstat is refused with ERROR_ACCESS_DENIED, whether opened as existing or
    // with OPEN_ALWAYS.
    EXPECT_EQ(Open(u"\\Windows", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Open(u"\\windows", GENERIC_WRITE, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    WriteHost("Temp/ro.txt", "keep");
    fs::permissions(Host("Temp/ro.txt"), fs::perms(0444));
    // A host file without owner write permission refuses every GENERIC_WRITE open except
    // CREATE_NEW before anything is opened, so CREATE_ALWAYS cannot truncate it; read-only opens
    // still succeed.
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    HANDLE h = Open(u"\\Temp\\ro.txt", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(ReadHost("Temp/ro.txt"), "keep");
}

TEST_F(FilesTest, ShareModesGuardFilesWithinTheProcess) {
    HANDLE first = Open(u"\\Temp\\s.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Share mode 0: nobody else may open it, by whatever spelling.
    EXPECT_EQ(
        Open(u"\\TEMP\\S.TXT", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(first));

    // Each open is checked against every open already recorded for the same inode; both readers
    // share reading, so the second reader is allowed.
    HANDLE reader = Open(u"\\Temp\\s.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    HANDLE second = Open(u"\\Temp\\s.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    // The readers share reading only, so a writer is refused...
    EXPECT_EQ(Open(u"\\Temp\\s.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // ...and so is a reader that will not share with them.
    EXPECT_EQ(Open(u"\\Temp\\s.txt", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    CloseHandle(second);
}

TEST_F(FilesTest, RefusesBadArguments) {
    // Valid dispositions run from CREATE_NEW to TRUNCATE_EXISTING, so 0 and 6 fall outside and
    // fail with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(Open(u"\\Temp\\x", GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Open(u"\\Temp\\x", GENERIC_READ, 0, 6), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A ".." component is refused as an invalid name, and a missing parent folder gives
    // ERROR_PATH_NOT_FOUND even when creating.
    EXPECT_EQ(Open(u"\\Temp\\..\\x", GENERIC_READ, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(Open(u"\\Nowhere\\x", GENERIC_READ, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
