/*
 * Table-driven tests of device path resolution against a temporary device. The device holds names
 * that differ only in case and symbolic links pointing outside its root. Further tests cover the
 * mapping from host paths back to device paths, splitting at the last separator, and the
 * phone-style wildcard matcher, including case folding beyond ASCII.
 */
#include "device_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "temp_device_test.h"
#include "utf.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// SetUp stops early if the base fixture failed fatally, so no files are written into a missing
// device.
class DevicePathsTest : public testing::TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        WriteHost("My Documents/Notes.TXT", "n");
        // "Foo" and "foo" both exist only on a case-sensitive host file system, which the
        // case-choice rows rely on.
        WriteHost("Foo", "upper");
        WriteHost("foo", "lower");
        // Both links lead out of the device root. The rows below expect resolution to treat them
        // as missing, or as access denied when creating.
        fs::create_symlink("/etc/passwd", Host("My Documents/link"));
        fs::create_directory_symlink("/etc", Host("linkdir"));
    }
};

// A nullopt `host` means resolution must fail with `error`; otherwise `error` is not checked.
struct ResolveCase {
    std::u16string path;
    PathUse use;
    std::optional<std::string> host;  // relative to the device root; "" is the root
    DWORD error;
};

TEST_F(DevicePathsTest, ResolvesDevicePaths) {
    const auto kExisting = PathUse::Existing;
    const auto kCreate = PathUse::Create;
    // One backslash plus MAX_PATH - 2 letters is MAX_PATH - 1 characters, the limit asserted in
    // device_paths.cpp. That path resolves to a plain missing file, while one more letter fails as
    // too long.
    const std::u16string longest = u"\\" + std::u16string(MAX_PATH - 2, u'a');
    const ResolveCase cases[] = {
        {u"\\My Documents\\Notes.TXT", kExisting, "My Documents/Notes.TXT", 0},
        {u"\\my documents\\NOTES.txt", kExisting, "My Documents/Notes.TXT", 0},
        {u"/MY DOCUMENTS/notes.txt", kExisting, "My Documents/Notes.TXT", 0},
        {u"My Documents\\notes.txt", kExisting, "My Documents/Notes.TXT", 0},
        {u"\\\\My Documents//notes.txt\\", kExisting, "My Documents/Notes.TXT", 0},
        {u"\\", kExisting, "", 0},
        {u"\\Foo", kExisting, "Foo", 0},  // an exact spelling wins over a case match
        {u"\\foo", kExisting, "foo", 0},
        {u"\\FOO", kExisting, "Foo", 0},  // otherwise the first in sorted order
        {u"\\My Documents\\new.txt", kCreate, "My Documents/new.txt", 0},
        {u"\\my documents\\New.Txt", kCreate, "My Documents/New.Txt", 0},
        {u"\\my documents\\notes.txt", kCreate, "My Documents/Notes.TXT", 0},
        {u"\\My Documents\\new.txt", kExisting, std::nullopt, ERROR_FILE_NOT_FOUND},
        {u"\\Missing\\new.txt", kCreate, std::nullopt, ERROR_PATH_NOT_FOUND},
        {u"\\Missing\\new.txt", kExisting, std::nullopt, ERROR_PATH_NOT_FOUND},
        {u"\\My Documents\\Notes.TXT\\x", kExisting, std::nullopt, ERROR_PATH_NOT_FOUND},
        {u"/etc/passwd", kExisting, std::nullopt, ERROR_PATH_NOT_FOUND},
        {u"\\..\\config", kExisting, std::nullopt, ERROR_INVALID_NAME},
        {u"\\My Documents\\..\\..\\config", kExisting, std::nullopt, ERROR_INVALID_NAME},
        {u"\\.\\Windows", kExisting, std::nullopt, ERROR_INVALID_NAME},
        {u"..", kCreate, std::nullopt, ERROR_INVALID_NAME},
        {u"", kExisting, std::nullopt, ERROR_INVALID_NAME},
        {u"C:\\Windows", kExisting, std::nullopt, ERROR_INVALID_NAME},
        {u"\\a*b", kCreate, std::nullopt, ERROR_INVALID_NAME},
        {u"\\a?b", kCreate, std::nullopt, ERROR_INVALID_NAME},
        {u"\\a|b", kCreate, std::nullopt, ERROR_INVALID_NAME},
        {u"\\a\x01"
         u"b",
         kCreate, std::nullopt, ERROR_INVALID_NAME},
        {u"\\My Documents\\link", kExisting, std::nullopt, ERROR_FILE_NOT_FOUND},
        {u"\\My Documents\\link", kCreate, std::nullopt, ERROR_ACCESS_DENIED},
        {u"\\linkdir\\passwd", kExisting, std::nullopt, ERROR_PATH_NOT_FOUND},
        {longest, kExisting, std::nullopt, ERROR_FILE_NOT_FOUND},
        {longest + u"a", kExisting, std::nullopt, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const ResolveCase& c : cases) {
        // Every failure inside the loop is labelled with the device path of its case.
        SCOPED_TRACE(ToUtf8(c.path));
        // A preset value that no row expects, so a failure that leaves `error` unwritten still
        // shows as a mismatch.
        DWORD error = 12345;
        auto host = ResolveDevicePath(c.path, c.use, error);
        if (c.host) {
            // ASSERT stops here because the next line dereferences the result.
            ASSERT_TRUE(host.has_value()) << "error " << error;
            // An empty relative path in a row stands for the device root itself.
            EXPECT_EQ(*host, c.host->empty() ? Root() : Host(*c.host));
        } else {
            EXPECT_FALSE(host.has_value());
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST_F(DevicePathsTest, MapsHostPathsBackToDevicePaths) {
    EXPECT_EQ(HostToDevicePath(Host("Program Files/X/a.exe")), u"\\Program Files\\X\\a.exe");
    EXPECT_EQ(HostToDevicePath(Root()), u"\\");
    // The host path is normalised first, so "a/../b" stays inside and maps to "\b". The next
    // line's ".." leaves the root and gives nullopt.
    EXPECT_EQ(HostToDevicePath(Host("a/../b")), u"\\b");
    EXPECT_EQ(HostToDevicePath(Root() / ".." / "config"), std::nullopt);
    EXPECT_EQ(HostToDevicePath("/etc/passwd"), std::nullopt);
}

TEST(SplitDevicePathTest, SplitsAtTheLastSeparator) {
    SplitPath a = SplitDevicePath(u"\\Windows\\a.exe");
    EXPECT_EQ(a.folder, u"\\Windows");
    EXPECT_EQ(a.name, u"a.exe");
    SplitPath b = SplitDevicePath(u"a.exe");
    EXPECT_EQ(b.folder, u"");
    EXPECT_EQ(b.name, u"a.exe");
    // A trailing separator leaves the name empty and the folder without that last separator.
    SplitPath c = SplitDevicePath(u"/x/");
    EXPECT_EQ(c.folder, u"/x");
    EXPECT_EQ(c.name, u"");
}

struct WildcardCase {
    std::u16string pattern;
    std::u16string name;
    bool match;
};

// The non-ASCII rows check that folding covers Latin-1, Cyrillic and Greek letters, not only
// ASCII.
TEST(WildcardMatchTest, MatchesLikeThePhone) {
    const WildcardCase cases[] = {
        {u"*.*", u"readme", true},
        {u"*.*", u"a.b.c", true},
        {u"*", u"anything.at.all", true},
        {u"*.txt", u"Notes.TXT", true},
        {u"*.txt", u"notes.txt.bak", false},
        {u"?.txt", u"a.txt", true},
        {u"?.txt", u"ab.txt", false},
        {u"?.txt", u".txt", false},
        {u"a*b*c", u"aXXbYYc", true},
        {u"a*b*c", u"aXXbYY", false},
        {u"*a", u"banana", true},
        {u"*ab", u"aab", true},
        {u"note?.*", u"NOTE1", true},
        {u"note?.*", u"note12", false},
        {u"foo.*", u"foo", true},
        {u"foo.*", u"foobar", false},
        {u"\u00c4*", u"\u00e4pfel", true},                     // Latin-1 folds
        {u"\u0416?", u"\u0436\u044b", true},                   // so does Cyrillic
        {u"\u03a3\u039f\u03a6", u"\u03c3\u03bf\u03c6", true},  // and Greek
        {u"", u"", true},
        {u"", u"a", false},
        {u"abc", u"ab", false},
    };
    for (const WildcardCase& c : cases) {
        // A failing row prints both pattern and name, since EXPECT_EQ alone would show only the
        // booleans.
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match)
            << ToUtf8(c.pattern) << " vs " << ToUtf8(c.name);
    }
}

}  // namespace
}  // namespace platform
