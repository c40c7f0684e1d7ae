// The registry API as programs see it: size queries, buffers that are too small,
// enumeration, deletion, the shell's readers, data protection, and several
// programs writing at once.
#include <gtest/gtest.h>

#include <cstring>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

class RegistryTest : public ::testing::Test {
protected:
    // The host is started before the key is created, and a failed creation stops SetUp with
    // ASSERT_EQ, so the test body never runs without a live key.
    void SetUp() override {
        device.StartHost();
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", 0,
                                  nullptr, 0, 0, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
    }
    // The fixture's handle is closed whatever the test did to its key, including deleting the key
    // out from under it.
    void TearDown() override { RegCloseKey(key); }

    // The byte count includes the terminator. For example, u"Sample.set" has 10 characters, giving
    // (10 + 1) * 2 = 22 bytes, which is the data size the enumeration test expects back.
    LONG SetString(LPCWSTR name, const std::u16string& text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              DWORD((text.size() + 1) * sizeof(WCHAR)));
    }

    TestDevice device;
    HKEY key = nullptr;
    DWORD disposition = 0;
};

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNew) {
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    HKEY again = nullptr;
    // This path differs from the fixture's only in letter case and still reports
    // REG_OPENED_EXISTING_KEY, so key paths are matched without regard to case.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\tallowmere\\HUSHWARDEN", 0, nullptr, 0,
                              0, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(again);
    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody", 0, 0, &missing),
              ERROR_FILE_NOT_FOUND);
    // A number never handed out as a key is refused with ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, QueryAnswersSizeQuestionsAndShortBuffers) {
    ASSERT_EQ(SetString(u"FilePath", u"\\Program Files\\Hushwarden"), ERROR_SUCCESS);
    // This is the byte size with the terminator: 25 characters plus one, times 2, is 52. Both the
    // size-only query and the short-buffer query must report this value.
    const DWORD full = DWORD((std::u16string(u"\\Program Files\\Hushwarden").size() + 1) * 2);

    DWORD type = 0, size = 0;
    // A null data pointer with a size pointer asks only for the type and the needed size.
    EXPECT_EQ(RegQueryValueExW(key, u"FilePath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, full);

    WCHAR small[4];
    // The buffer holds 4 WCHARs, which is 8 bytes and short of 52. The call answers
    // ERROR_MORE_DATA and overwrites size with the needed 52 rather than leaving 8.
    size = sizeof small;
    EXPECT_EQ(
        RegQueryValueExW(key, u"FilePath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, full);

    WCHAR text[MAX_PATH];
    size = sizeof text;
    // The value name is written in lower case, so value names also match without regard to case,
    // and a null type pointer is accepted.
    EXPECT_EQ(
        RegQueryValueExW(key, u"filepath", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"\\Program Files\\Hushwarden");

    EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // A data buffer given without a size pointer is refused, because the call would have no
    // capacity to check against.
    EXPECT_EQ(RegQueryValueExW(key, u"FilePath", nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                               nullptr),
              ERROR_INVALID_PARAMETER);

    // A new type replaces the old one.
    DWORD number = 7;
    // Writing REG_DWORD over a REG_SZ value replaces both the type and the data, and the query
    // that follows reports REG_DWORD.
    ASSERT_EQ(RegSetValueExW(key, u"FilePath", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
              ERROR_SUCCESS);
    DWORD read = 0;
    size = 4;
    EXPECT_EQ(
        RegQueryValueExW(key, u"FilePath", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(read, 7u);
}

TEST_F(RegistryTest, EnumerationWalksKeysAndValuesInOrderThenStops) {
    // The subkeys are created out of alphabetical order. Enumeration must return them as "BAC",
    // which is creation order and not sorted order.
    for (auto name : {u"B", u"A", u"C"}) {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, name, 0, nullptr, 0, 0, nullptr, &sub, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    SetString(u"Schedule", u"Sample.set");
    // An empty name writes the key's default value.
    SetString(u"", u"default");

    std::u16string keys;
    WCHAR name[32];
    // Size is in and out: it goes in as the capacity in characters and comes back as the name
    // length without the terminator. It is reset to 32 before every call, otherwise the next call
    // would see a capacity of 1.
    DWORD index = 0, size = 32;
    while (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS) {
        EXPECT_EQ(size, 1u) << "the size comes back without the terminator";
        keys += name;
        size = 32;
        ++index;
    }
    EXPECT_EQ(keys, u"BAC");
    size = 32;
    // Index 3 is one past the three subkeys.
    EXPECT_EQ(RegEnumKeyExW(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    // A capacity of 3 characters cannot hold "Schedule" and its terminator, so the call answers
    // ERROR_MORE_DATA.
    DWORD tiny = 3, type = 0, dataSize = 0;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &tiny, nullptr, &type, nullptr, &dataSize),
              ERROR_MORE_DATA);
    size = 32;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &size, nullptr, &type, nullptr, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Schedule");
    EXPECT_EQ(dataSize, 22u);
    size = 32;
    // Values come back in the order they were set, so index 1 is the default value written after
    // "Schedule".
    ASSERT_EQ(RegEnumValueW(key, 1, name, &size, nullptr, &type, nullptr, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 0u) << "the default value has the empty name";
    size = 32;
    EXPECT_EQ(RegEnumValueW(key, 2, name, &size, nullptr, &type, nullptr, &dataSize),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubtreeAndStalesOpenHandles) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, u"Profiles\\Work", 0, nullptr, 0, 0, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    // Deleting the grandparent path removes the fixture key and Profiles\Work below it, even
    // though a handle to Work is still open.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tallowmere"), ERROR_SUCCESS);
    DWORD v = 1;
    // A write through a handle whose key was deleted fails with ERROR_KEY_DELETED instead of
    // bringing the key back.
    EXPECT_EQ(RegSetValueExW(sub, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden\\Profiles", 0, 0, &sub),
        ERROR_FILE_NOT_FOUND);
    RegCloseKey(sub);
    // A missing value on a root key gives ERROR_FILE_NOT_FOUND, while flushing a root key
    // succeeds.
    EXPECT_EQ(RegDeleteValueW(HKEY_LOCAL_MACHINE, u"Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ShellReadersCheckTypeAndRoom) {
    SetString(u"Schedule", u"Sample.set");
    DWORD number = 3;
    RegSetValueExW(key, u"LockTime", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4);
    WCHAR text[16];
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", u"Schedule",
                                text, 16),
              S_OK);
    EXPECT_EQ(std::u16string(text), u"Sample.set");
    // A capacity of 5 characters is too small for 10 characters plus the terminator, so the reader
    // fails instead of truncating.
    EXPECT_TRUE(FAILED(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden",
                                         u"Schedule", text, 5)));
    // LockTime holds a REG_DWORD, so the string reader checks the type and refuses it.
    EXPECT_TRUE(FAILED(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden",
                                         u"LockTime", text, 16)));
    DWORD read = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", u"LockTime",
                               &read),
              S_OK);
    EXPECT_EQ(read, 3u);
    // A missing key comes back as its Win32 code wrapped in an HRESULT.
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Software\\Nope", u"LockTime", &read),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, ProtectedSecretRoundTripsAndResistsTampering) {
    BYTE pin[] = {'1', '2', '3', '4'};
    DATA_BLOB in{sizeof pin, pin}, sealed{}, out{};
    ASSERT_TRUE(CryptProtectData(&in, u"PIN", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                 &sealed));
    // The sealed blob is longer than the 4-byte input it carries.
    EXPECT_GT(sealed.cbData, sizeof pin);
    EXPECT_EQ(std::search(sealed.pbData, sealed.pbData + sealed.cbData, pin, pin + 4),
              sealed.pbData + sealed.cbData)
        << "the PIN does not appear in the clear";
    // Stored as REG_BINARY and read back, it opens again.
    ASSERT_EQ(RegSetValueExW(key, u"PINcode", 0, REG_BINARY, sealed.pbData, sealed.cbData),
              ERROR_SUCCESS);
    std::vector<BYTE> stored(sealed.cbData);
    DWORD size = DWORD(stored.size());
    // The buffer is exactly sealed.cbData bytes, so the query must return the stored blob whole.
    ASSERT_EQ(RegQueryValueExW(key, u"PINcode", nullptr, nullptr, stored.data(), &size),
              ERROR_SUCCESS);
    // back points into stored, so the byte flipped below changes what the second unprotect reads.
    DATA_BLOB back{size, stored.data()};
    ASSERT_TRUE(CryptUnprotectData(&back, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.pbData), out.cbData), "1234");
    LocalFree(out.pbData);

    // Flipping one bit in the middle of the blob makes unprotecting fail, so the blob carries an
    // integrity check and not only a cipher.
    stored[stored.size() / 2] ^= 1;
    EXPECT_FALSE(CryptUnprotectData(&back, nullptr, nullptr, nullptr, nullptr, 0, &out));
    LocalFree(sealed.pbData);
    // The log line records type 3, the standard value of REG_BINARY.
    EXPECT_TRUE(device.WaitForLog("registry.set", "PINcode = type 3"));
}

TEST_F(RegistryTest, SeveralProgramsWritingAtOnceAllSucceed) {
    device.Install("probe", "\\Windows\\probe.exe");
    std::vector<HANDLE> writers;
    for (int i = 0; i < 4; ++i) {
        // The command line is kept in a writable array because CreateProcessW may modify the
        // buffer it is given.
        WCHAR line[] = u"regloop 200";
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(CreateProcessW(u"probe.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &info));
        CloseHandle(info.hThread);
        writers.push_back(info.hProcess);
    }
    for (HANDLE w : writers) {
        ASSERT_EQ(WaitForSingleObject(w, 30000), WAIT_OBJECT_0);
        // failed starts at 1, so if GetExitCodeProcess fails, the check below still sees a nonzero
        // code.
        DWORD failed = 1;
        GetExitCodeProcess(w, &failed);
        EXPECT_EQ(failed, 0u);
        CloseHandle(w);
    }
    HKEY loop = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Probe\\Loop", 0, 0, &loop), ERROR_SUCCESS);
    WCHAR name[32];
    DWORD size = 32;
    // Four writers with 200 writes each make 800 values. Index 799 existing while index 800
    // answers ERROR_NO_MORE_ITEMS means exactly 800 values exist, with none lost to another
    // writer.
    EXPECT_EQ(RegEnumValueW(loop, 799, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    size = 32;
    EXPECT_EQ(RegEnumValueW(loop, 800, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(loop);
}

}  // namespace
