// The settings store and loading the settings block on a device with a real
// registry: every default, the PIN in both stored forms, and the program folder.
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Turns a null text into (none), so a missing string compares and prints as a value.
std::u16string Text(const WCHAR* text) {
    return text ? std::u16string(text) : u"(none)";
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { device.StartHost(); }
    // The texts LoadSettingsBlock leaves in the block are released with free; block starts zeroed,
    // so they are null, and free does nothing, when nothing was loaded.
    void TearDown() override {
        free(block.Schedule);
        free(block.FilePath);
    }

    void CreateKey() {
        HKEY key = nullptr;
        // Creates the settings key if it is missing, so later Set calls, which only open it, can
        // succeed.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void Set(LPCWSTR name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void SetDword(LPCWSTR name, DWORD value) { Set(name, REG_DWORD, &value, sizeof value); }
    void SetString(LPCWSTR name, const std::u16string& text) {
        // The size is in bytes and includes the terminator, two bytes per UTF-16 unit: \Windows (8
        // units) is stored as 18 bytes.
        Set(name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * 2));
    }
    std::u16string StoredString(LPCWSTR name) {
        // Starts as (none), so a value the read does not fill shows as (none).
        WCHAR text[MAX_PATH] = u"(none)";
        RegistryGetString(HKEY_CURRENT_USER, kSettingsKey, name, text, MAX_PATH);
        return text;
    }
    HKEY OpenKey() {
        HKEY key = nullptr;
        // Uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns
        // a value; on failure the key returned is null.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
        return key;
    }

    TestDevice device;
    SettingsBlock block{};
};

TEST_F(SettingsTest, MissingKeyLoadsNothingAndTouchesNothing) {
    // Only the fields before Schedule get the fill pattern, so the two pointers stay null for
    // TearDown. The whole block is then compared byte for byte to show LoadSettingsBlock wrote
    // nothing.
    memset(&block, 0x5A, offsetof(SettingsBlock, Schedule));
    SettingsBlock before = block;
    EXPECT_EQ(LoadSettingsBlock(block), 0);
    EXPECT_EQ(memcmp(&before, &block, sizeof block), 0);
    // Nothing creates the key on the way.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsTest, EmptyKeyGivesEveryDefaultAndWritesTheProgramFolder) {
    CreateKey();
    block.PINcode = 777;  // not read while UnlockPIN is clear
    // A key that exists but is empty counts as loaded (1) and gives every field its default.
    EXPECT_EQ(LoadSettingsBlock(block), 1);
    EXPECT_EQ(block.EnableHotKey, 1);
    EXPECT_EQ(block.HotkeyValue, 115);
    EXPECT_EQ(block.AutoUnlock, 1);
    EXPECT_EQ(block.EnableAutoLock, 0);
    EXPECT_EQ(block.LockTime, 1u);
    EXPECT_EQ(block.AutoStart, 1);
    EXPECT_EQ(block.HotTimer12, 1);
    EXPECT_EQ(block.Reset, 0);
    EXPECT_EQ(block.UnlockPIN, 0);
    EXPECT_EQ(block.PINcode, 777u);
    EXPECT_EQ(block.Schedule, nullptr);
    // The test process runs as \Windows\device_tests.exe.
    EXPECT_EQ(Text(block.FilePath), u"\\Windows");
    // The program folder is not only returned but also written back to the key.
    EXPECT_EQ(StoredString(u"FilePath"), u"\\Windows");
}

TEST_F(SettingsTest, StoredValuesAreTakenAndLockTimeKeepsItsLowByte) {
    CreateKey();
    SetDword(u"EnableHotKey", 0);
    SetDword(u"HotkeyValue", 0x72);
    SetDword(u"AutoUnlock", 0);
    SetDword(u"EnableAutoLock", 1);
    // 257 is 0x101; only its low byte is kept, so LockTime reads 1.
    SetDword(u"LockTime", 257);
    SetDword(u"AutoStart", 0);
    SetDword(u"HotTimer12", 0);
    SetDword(u"Reset", 1);
    SetString(u"Schedule", u"weekdays.set");
    SetString(u"FilePath", u"\\Windows");
    EXPECT_EQ(LoadSettingsBlock(block), 1);
    EXPECT_EQ(block.EnableHotKey, 0);
    EXPECT_EQ(block.HotkeyValue, 0x72);
    EXPECT_EQ(block.AutoUnlock, 0);
    EXPECT_EQ(block.EnableAutoLock, 1);
    EXPECT_EQ(block.LockTime, 1u);
    EXPECT_EQ(block.AutoStart, 0);
    EXPECT_EQ(block.HotTimer12, 0);
    EXPECT_EQ(block.Reset, 1);
    EXPECT_EQ(Text(block.Schedule), u"weekdays.set");
    EXPECT_EQ(Text(block.FilePath), u"\\Windows");

    // Loading again replaces the texts (the sanitizer build sees the old ones go).
    SetString(u"Schedule", u"other.set");
    EXPECT_EQ(LoadSettingsBlock(block), 1);
    EXPECT_EQ(Text(block.Schedule), u"other.set");
}

TEST_F(SettingsTest, MovedProgramRewritesFilePath) {
    // A stored folder that differs from where the program runs is replaced, both in the block and
    // in the key.
    CreateKey();
    SetString(u"FilePath", u"\\Storage Card\\Hushwarden");
    EXPECT_EQ(LoadSettingsBlock(block), 1);
    EXPECT_EQ(Text(block.FilePath), u"\\Windows");
    EXPECT_EQ(StoredString(u"FilePath"), u"\\Windows");
    // The comparison is exact: a different case is a different folder.
    SetString(u"FilePath", u"\\WINDOWS");
    EXPECT_EQ(LoadSettingsBlock(block), 1);
    EXPECT_EQ(StoredString(u"FilePath"), u"\\Windows");
}

TEST_F(SettingsTest, PinIsReadInBothFormsOnlyWhenUnlockPinIsSet) {
    struct Case {
        const char* name;
        DWORD unlockPin;
        int form;  // 0 missing, 1 protected, 2 older DWORD, 3 damaged blob
        DWORD stored;
        DWORD expected;
    };
    const DWORD kKept = 4242;
    // The older form stores the PIN multiplied by kPinScaleFactor and loading divides it back, so
    // 11234 * kPinScaleFactor gives 11234. A stored 0 in either form is no PIN, and a damaged blob
    // also gives 0.
    const Case cases[] = {
        {"protected 4 digits", 1, 1, 11234, 11234},
        {"protected all zeros", 1, 1, 100000, 100000},
        {"protected no PIN", 1, 1, 0, 0},
        {"older form", 1, 2, 11234 * kPinScaleFactor, 11234},
        {"older form of 8 digits", 1, 2, 199999999u * kPinScaleFactor, 199999999},
        {"older form 0 is no PIN", 1, 2, 0, 0},
        {"missing value", 1, 0, 0, 0},
        {"damaged protected value", 1, 3, 0, 0},
        {"UnlockPIN 0: the PIN is not read", 0, 1, 11234, kKept},
    };
    CreateKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY key = OpenKey();
        // Each case starts with no PINcode value, so form 0 leaves it missing and no case sees the
        // one before.
        RegDeleteValueW(key, u"PINcode");
        RegCloseKey(key);
        SetDword(u"UnlockPIN", c.unlockPin);
        if (c.form == 1) {
            // The protected form is written by the program's own writer, in the form it stores.
            ASSERT_TRUE(WritePinCodeSetting(c.stored));
        }
        if (c.form == 2) SetDword(u"PINcode", c.stored);
        if (c.form == 3) {
            BYTE junk[40] = {1, 2, 3};
            Set(u"PINcode", REG_BINARY, junk, sizeof junk);
        }
        // Reset before each load, so the last case can show the field untouched when UnlockPIN is
        // 0.
        block.PINcode = kKept;
        ASSERT_EQ(LoadSettingsBlock(block), 1);
        EXPECT_EQ(block.UnlockPIN, BOOL(c.unlockPin));
        EXPECT_EQ(block.PINcode, c.expected);
    }
}

TEST_F(SettingsTest, ProtectedPinIsNotStoredInTheClear) {
    CreateKey();
    ASSERT_TRUE(WritePinCodeSetting(11234));
    HKEY key = OpenKey();
    DWORD type = 0;
    BYTE data[256];
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"PINcode", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    DWORD clear = 11234;
    // Every byte offset is tried, aligned or not, so the PIN's four bytes appear in clear nowhere
    // in the stored blob.
    for (DWORD at = 0; at + 4 <= size; ++at) EXPECT_NE(memcmp(data + at, &clear, 4), 0) << at;
}

TEST_F(SettingsTest, DwordReaderTakesShortValuesAndRefusesLongOnes) {
    CreateKey();
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;  // empty: the value is missing
        DWORD expected;
    };
    // The reader copies what fits over the default: bytes 1,2 over 0xD0D0 give 0x0201, and the
    // four bytes 0x35,0,0,0 read as 0x35 whatever the type. Eight bytes exceed a DWORD and leave
    // the default.
    const Case cases[] = {
        {"DWORD", REG_DWORD, {7, 0, 0, 0}, 7},
        {"missing", REG_DWORD, {}, 0xD0D0},
        {"two bytes replace the low bytes of the default", REG_BINARY, {1, 2}, 0x0201},
        {"type not checked", REG_SZ, {u'5', 0, 0, 0}, 0x35},
        {"eight bytes give the default", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}, 0xD0D0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY key = OpenKey();
        RegDeleteValueW(key, u"Value");
        // An empty vector leaves the value deleted, which is the missing case.
        if (!c.data.empty())
            RegSetValueExW(key, u"Value", 0, c.type, c.data.data(), DWORD(c.data.size()));
        EXPECT_EQ(ReadDwordSetting(key, u"Value", 0xD0D0), c.expected);
        RegCloseKey(key);
    }
}

TEST_F(SettingsTest, StringWritesStoreWithTerminatorOrDelete) {
    CreateKey();
    // WriteStringSetting returns the registry status and stores REG_SZ with the terminator
    // included.
    EXPECT_EQ(WriteStringSetting(u"night.set", kSettingsKey, u"Schedule"), ERROR_SUCCESS);
    HKEY key = OpenKey();
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"Schedule", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 20u);  // 9 characters and the terminator
    WCHAR* read = ReadStringSetting(key, u"Schedule");
    EXPECT_EQ(Text(read), u"night.set");
    free(read);

    // A null text deletes the value; the reader then returns null rather than an empty string.
    EXPECT_EQ(WriteStringSetting(nullptr, kSettingsKey, u"Schedule"), ERROR_SUCCESS);
    EXPECT_EQ(ReadStringSetting(key, u"Schedule"), nullptr);
    RegCloseKey(key);

    // The writer does not create a missing key, so a write under one fails with
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(WriteStringSetting(u"x", u"Software\\Nowhere", u"Schedule"), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsTest, DwordWriterNeverCreatesTheKey) {
    // Called before the key exists, this write must leave the key absent.
    WriteDwordSetting(u"Reset", 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_FILE_NOT_FOUND);
    CreateKey();
    // Once the key exists, the same call stores the value.
    WriteDwordSetting(u"Reset", 1);
    key = OpenKey();
    EXPECT_EQ(ReadDwordSetting(key, u"Reset", 0), 1u);
    RegCloseKey(key);
}

}  // namespace
