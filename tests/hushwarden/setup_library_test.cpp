// The setup library's pieces on a device with a real registry, file system and
// notification service: carrying a value in each of its forms, an update that
// loses the settings key and the schedule folder between the install hooks, a
// first installation, the profiles of the staging folder, and what a removal
// clears (trees, the shortcut, notifications, clock entries).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cabhooks.h"
#include "carried_settings.h"
#include "own_notifications.h"
#include "profile_files.h"
#include "removal.h"
#include "settings.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
namespace fs = std::filesystem;

// A registry value as stored: its type and bytes.
struct Stored {
    DWORD type = 0;
    std::string bytes;
    // The defaulted comparison of type and bytes lets EXPECT_EQ compare optionals of Stored
    // directly.
    bool operator==(const Stored&) const = default;
};

std::optional<Stored> Read(HKEY root, LPCWSTR keyPath, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    Stored value;
    DWORD size = 0;
    // The first call passes no buffer and asks only for the size; the second reads the bytes into
    // a string of exactly that size.
    LONG status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.bytes.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &value.type,
                                  reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    }
    RegCloseKey(key);
    // A missing key and a missing value both give nullopt, so a test can tell absent from empty.
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

bool KeyExists(HKEY root, LPCWSTR keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath, 0, 0, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void Write(HKEY root, LPCWSTR keyPath, LPCWSTR name, const Stored& value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates the keys along the path if needed, then stores the value with its given type.
    ASSERT_EQ(RegCreateKeyExW(root, keyPath, 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExW(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                       DWORD(value.bytes.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

Stored Dword(DWORD number) {
    // The DWORD's four bytes in memory order, as REG_DWORD stores them.
    return {REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)};
}
Stored Text(const std::u16string& text) {
    // UTF-16 text with its terminator: Work.set (8 units) becomes 18 bytes.
    return {REG_SZ,
            std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2)};
}
Stored Binary(const std::string& bytes) {
    return {REG_BINARY, bytes};
}

class SetupLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { device.StartHost(); }

    fs::path Host(const std::string& devicePath) const {
        fs::path path = device.Layout().Root();
        // Splits the device path at backslashes, skipping the leading one, and appends each part.
        // For \Program Files\Gone the first part runs from 1 to the cut at 14, giving Program
        // Files; then find returns npos and substr stops at the end, giving Gone.
        for (size_t from = 1; from < devicePath.size();) {
            size_t cut = devicePath.find('\\', from);
            path /= devicePath.substr(from, cut - from);
            from = cut == std::string::npos ? devicePath.size() : cut + 1;
        }
        return path;
    }
    void Put(const std::string& devicePath, const std::string& content) {
        // Creates the parent folders and truncates, so a file can be put at any depth and replaces
        // an earlier one.
        fs::create_directories(Host(devicePath).parent_path());
        std::ofstream(Host(devicePath), std::ios::binary | std::ios::trunc) << content;
    }
    std::string Content(const std::string& devicePath) const {
        std::ifstream in(Host(devicePath), std::ios::binary);
        // A missing file reads as (none), which no test content equals.
        if (!in) return "(none)";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& devicePath) const { return fs::exists(Host(devicePath)); }

    TestDevice device;
};

TEST_F(SetupLibraryTest, AValueIsCarriedInItsFormOrNotAtAll) {
    const WCHAR* from = u"Software\\From";
    const WCHAR* to = u"Software\\To";
    struct Case {
        const WCHAR* name;
        std::optional<Stored> stored;
        ValueForm form;
        std::optional<Stored> carried;
    };
    // A string is read into 260 characters and written with its end; a DWORD
    // as its four bytes; a value as stored keeps its type and size.
    std::u16string longest(MAX_PATH - 1, u'x');
    // Longest is 259 units plus the terminator and fills 260 characters exactly; TooLong has one
    // unit more and is not carried at all. AsStored carries both the binary blob and the older
    // DWORD PIN unchanged.
    const Case cases[] = {
        {u"Lock", Dword(0), ValueForm::Dword, Dword(0)},
        {u"Schedule", Text(u"Work.set"), ValueForm::String, Text(u"Work.set")},
        {u"Longest", Text(longest), ValueForm::String, Text(longest)},
        {u"Sealed", Binary(std::string("\x01\x00\xff\x7f sealed bytes\x00", 19)),
         ValueForm::AsStored, Binary(std::string("\x01\x00\xff\x7f sealed bytes\x00", 19))},
        {u"Older", Dword(4 * 11234), ValueForm::AsStored, Dword(4 * 11234)},
        {u"Missing", std::nullopt, ValueForm::Dword, std::nullopt},
        {u"TooLong", Text(longest + u"y"), ValueForm::String, std::nullopt},
    };
    // All sources are written before any copy, so each copy runs with the other values present in
    // the source key.
    for (const Case& c : cases)
        if (c.stored) Write(HKEY_CURRENT_USER, from, c.name, *c.stored);
    for (const Case& c : cases) {
        // The case's index names the failing row.
        SCOPED_TRACE(&c - cases);
        CopySettingValue(from, to, c.name, c.form);
        EXPECT_EQ(Read(HKEY_CURRENT_USER, to, c.name), c.carried);
    }

    // Nothing to read: the target key is not even made.
    CopySettingValue(u"Software\\Nowhere", u"Software\\Made", u"Lock", ValueForm::Dword);
    // When the source key exists but the value does not, the target key is still not made.
    CopySettingValue(from, u"Software\\Made", u"Missing", ValueForm::AsStored);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Made"));
}

TEST_F(SetupLibraryTest, AnUpdateBringsBackTheSettingsAndTheUsersSampleScheduleItLost) {
    // An opaque protected PIN blob; it must come back byte for byte.
    const std::string sealedPin("\x05\x00\x00\x00protected pin form", 22);
    struct Setting {
        const WCHAR* name;
        Stored value;
    };
    const Setting settings[] = {
        {u"Schedule", Text(u"Work.set")}, {u"AutoStart", Dword(0)}, {u"HotTimer12", Dword(0)},
        {u"EnableAutoLock", Dword(0)},    {u"LockTime", Dword(5)},  {u"EnableHotKey", Dword(0)},
        {u"HotkeyValue", Dword(0x74)},    {u"UnlockPIN", Dword(1)}, {u"PINcode", Binary(sealedPin)},
    };
    // The settings an update must carry, each in its own form.
    for (const Setting& s : settings) Write(HKEY_CURRENT_USER, kSettingsKey, s.name, s.value);
    Write(HKEY_CURRENT_USER, kSettingsKey, u"Reset", Dword(1));  // not carried
    Put("\\My Documents\\Hushwarden\\Sample.set", "the user's own sample");
    Put("\\My Documents\\Hushwarden\\Work.set", "work");

    // The first call of an update, with firstCall and previouslyInstalled both TRUE, holds the
    // settings and the user's sample before the earlier version goes.
    ASSERT_EQ(Install_Init(nullptr, TRUE, TRUE, u"\\Program Files\\Hushwarden"), 0);
    // What the removal of the earlier version and the new files do in between:
    // the settings key and the installed sample go, the package's profiles come.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
    fs::remove(Host("\\My Documents\\Hushwarden\\Sample.set"));
    Put("\\My Documents\\Hushwarden0\\Sample.set", "the package's sample");
    Put("\\My Documents\\Hushwarden0\\Night.set", "the package's night");
    // Install_Exit brings the held settings back and places the staged profiles.
    ASSERT_EQ(Install_Exit(nullptr, u"\\Program Files\\Hushwarden", 0, 0, 0, 0, 0), 0);

    for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(s.name, s.name + wcslen(s.name)));
        EXPECT_EQ(Read(HKEY_CURRENT_USER, kSettingsKey, s.name), s.value);
    }
    // Reset was not held, so the restored key has no such value.
    EXPECT_EQ(Read(HKEY_CURRENT_USER, kSettingsKey, u"Reset"), std::nullopt);
    // The holding key is removed once its values are restored.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kHoldingKey));
    // The user's own Sample.set wins over the package's staged copy, Work.set is untouched, and
    // Night.set, new in the package, is placed.
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Sample.set"), "the user's own sample");
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Work.set"), "work");
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Night.set"), "the package's night");
    EXPECT_FALSE(Exists("\\My Documents\\Sample.set")) << "the parked copy is gone";
    // The staging folder is removed after its profiles are placed.
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden0"));
}

TEST_F(SetupLibraryTest, AFirstInstallationOnlyPlacesThePackagesProfiles) {
    Write(HKEY_CURRENT_USER, kSettingsKey, u"Schedule", Text(u"Sample.set"));
    Put("\\My Documents\\Hushwarden\\Sample.set", "left by someone");
    // Neither a first installation nor a call that is not the first of an
    // update holds anything.
    struct Call {
        BOOL firstCall, previouslyInstalled;
    };
    // Each call is checked right after it, so a hold by any one of them would show.
    for (Call call : {Call{TRUE, FALSE}, Call{FALSE, TRUE}, Call{FALSE, FALSE}}) {
        ASSERT_EQ(Install_Init(nullptr, call.firstCall, call.previouslyInstalled,
                               u"\\Program Files\\Hushwarden"),
                  0);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kHoldingKey));
        EXPECT_FALSE(Exists("\\My Documents\\Sample.set"));
    }
    // As a removal would, the leftover Sample.set goes before the package's copy is staged, so its
    // content shows that the copy was placed.
    fs::remove(Host("\\My Documents\\Hushwarden\\Sample.set"));
    Put("\\My Documents\\Hushwarden0\\Sample.set", "the package's sample");

    ASSERT_EQ(Install_Exit(nullptr, u"\\Program Files\\Hushwarden", 0, 0, 0, 0, 0), 0);
    // With nothing held, the existing Schedule value is left as it was.
    EXPECT_EQ(Read(HKEY_CURRENT_USER, kSettingsKey, u"Schedule"), Text(u"Sample.set"));
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Sample.set"), "the package's sample");
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden0"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kHoldingKey));
}

TEST_F(SetupLibraryTest, OnlyTheStagedSchedulesArePlacedAndTheUsersOwnStay) {
    // The staging folder mixes schedules with a text file and with a folder named like a schedule,
    // and the user already has a Work.set.
    Put("\\My Documents\\Hushwarden0\\Sample.set", "package sample");
    Put("\\My Documents\\Hushwarden0\\Work.set", "package work");
    Put("\\My Documents\\Hushwarden0\\readme.txt", "not a schedule");
    Put("\\My Documents\\Hushwarden0\\Old.set\\inner.set", "a folder, not a schedule");
    Put("\\My Documents\\Hushwarden\\Work.set", "the user's work");
    StageProfiles(nullptr);
    // Only regular .set files are placed, and only where the user has none of that name.
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Sample.set"), "package sample");
    EXPECT_EQ(Content("\\My Documents\\Hushwarden\\Work.set"), "the user's work");
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden\\readme.txt"));
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden\\Old.set"));
    // The whole staging folder goes, its other contents included.
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden0"));

    // Without a staging folder nothing is made.
    fs::remove_all(Host("\\My Documents\\Hushwarden"));
    // A file named Hushwarden0 is not a staging folder: nothing is made, and the file is left as
    // it is.
    Put("\\My Documents\\Hushwarden0", "a file of that name, not the folder");
    StageProfiles(nullptr);
    EXPECT_FALSE(Exists("\\My Documents\\Hushwarden"));
    EXPECT_EQ(Content("\\My Documents\\Hushwarden0"), "a file of that name, not the folder");
}

TEST_F(SetupLibraryTest, ATreeIsDeletedWithItsFoldersAndAnEmptyOneFindsNothing) {
    Put("\\Program Files\\Gone\\a.exe", "a");
    Put("\\Program Files\\Gone\\sub\\deeper\\b.txt", "b");
    Put("\\Program Files\\Gone\\sub\\c.txt", "c");
    Put("\\Program Files\\Kept\\d.txt", "d");
    // DeleteTree removes the files and subfolders below the tree and returns true because it found
    // something; the top folder itself stays, empty.
    EXPECT_TRUE(DeleteTree(u"\\Program Files\\Gone", u"*"));
    EXPECT_TRUE(Exists("\\Program Files\\Gone"));
    EXPECT_TRUE(fs::is_empty(Host("\\Program Files\\Gone")));
    // A second pass on the now empty folder, and a pass on a missing folder, find nothing and
    // return false.
    EXPECT_FALSE(DeleteTree(u"\\Program Files\\Gone", u"*"));
    EXPECT_FALSE(DeleteTree(u"\\Program Files\\Missing", u"*"));
    // A sibling tree is left untouched.
    EXPECT_EQ(Content("\\Program Files\\Kept\\d.txt"), "d");
}

TEST_F(SetupLibraryTest, TheShortcutIsFoundInAnyFolderOfTheStartMenuAndOnlyOnceDeleted) {
    const std::string menu = "\\Windows\\Start Menu";
    Put(menu + "\\Games\\Other.lnk", "other");
    Put(menu + "\\Programs\\Tools\\Hushwarden.lnk", "1");
    Put(menu + "\\Programs\\Utilities\\Hushwarden.lnk", "2");
    // Each call deletes one Hushwarden.lnk found anywhere below the Start Menu folder. Which of
    // the two goes first is not fixed here, so only the number left is checked.
    ASSERT_TRUE(DeleteShortcutTree(u"\\Windows\\Start Menu"));
    int left = Exists(menu + "\\Programs\\Tools\\Hushwarden.lnk") +
               Exists(menu + "\\Programs\\Utilities\\Hushwarden.lnk");
    EXPECT_EQ(left, 1);
    ASSERT_TRUE(DeleteShortcutTree(u"\\Windows\\Start Menu"));
    // With none left, the call returns false; the other shortcut stays.
    EXPECT_FALSE(DeleteShortcutTree(u"\\Windows\\Start Menu"));
    EXPECT_EQ(Content(menu + "\\Games\\Other.lnk"), "other");

    // One in the folder itself goes first; those below stay.
    Put(menu + "\\Hushwarden.lnk", "top");
    Put(menu + "\\Programs\\Hushwarden.lnk", "below");
    ASSERT_TRUE(DeleteShortcutTree(u"\\Windows\\Start Menu"));
    EXPECT_FALSE(Exists(menu + "\\Hushwarden.lnk"));
    // Still one per call: the shortcut below is left for a later call.
    EXPECT_TRUE(Exists(menu + "\\Programs\\Hushwarden.lnk"));
}

TEST_F(SetupLibraryTest, OnlyTheProgramsNotificationsAreCleared) {
    // A time a year ahead, so none of these notifications fires during the test.
    SYSTEMTIME later{};
    GetLocalTime(&later);
    later.wYear += 1;
    auto at = [&](const WCHAR* application) {
        CE_NOTIFICATION_TRIGGER trigger{};
        trigger.dwSize = sizeof trigger;
        trigger.dwType = CNT_TIME;
        trigger.lpszApplication = const_cast<WCHAR*>(application);
        trigger.lpszArguments = const_cast<WCHAR*>(u"1");
        trigger.stStartTime = later;
        trigger.stEndTime = later;
        return CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    };
    // Two notifications name the program, one through its StartUp launcher and one through its
    // program path in capitals; the clock one is not the program's.
    HANDLE launcher = at(u"\\Windows\\StartUp\\Hushwarden.exe");
    HANDLE program = at(u"\\Program Files\\Hushwarden\\HUSHWARDEN.EXE");
    HANDLE other = at(u"\\Windows\\clock.exe");
    ASSERT_TRUE(launcher && program && other);
    // Wakeup events registered through CeRunAppAtEvent are notifications too: the launcher's must
    // go, and other.exe's must stay.
    ASSERT_TRUE(CeRunAppAtEvent(u"\\Windows\\StartUp\\Hushwarden.exe", NOTIFICATION_EVENT_WAKEUP));
    ASSERT_TRUE(CeRunAppAtEvent(u"\\Windows\\other.exe", NOTIFICATION_EVENT_WAKEUP));

    ClearOwnNotifications();
    DWORD count = 0;
    // The first call gets the count, the second the handles.
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    ASSERT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
    std::vector<std::u16string> left;
    for (HANDLE handle : handles) {
        DWORD size = 0;
        // Each record is sized first and then read; its header points at the trigger that names
        // the application.
        CeGetUserNotification(handle, 0, &size, nullptr);
        std::vector<BYTE> record(size);
        ASSERT_TRUE(CeGetUserNotification(handle, size, &size, record.data()));
        left.push_back(
            reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(record.data())->pcent->lpszApplication);
    }
    std::sort(left.begin(), left.end());
    // Only the two other programs' entries remain, sorted so the order of the handles does not
    // matter.
    EXPECT_EQ(left,
              (std::vector<std::u16string>{u"\\Windows\\clock.exe", u"\\Windows\\other.exe"}));
}

TEST_F(SetupLibraryTest, TheClockEntriesOfEveryTaskSlotGoWithTheirSounds) {
    // Slots 3 and 27 lie just outside the slots that are cleared, 4 and 26 are the ends, and 14
    // and 15 lie inside.
    for (int number : {3, 4, 14, 15, 26, 27}) {
        std::u16string key = u"SOFTWARE\\Microsoft\\Clock\\";
        // std::to_string gives narrow digits, which are widened one by one into the UTF-16 key
        // name: 26 gives Clock\26.
        for (char c : std::to_string(number)) key += char16_t(c);
        Write(HKEY_LOCAL_MACHINE, key.c_str(), u"AlarmSnd", Text(u"Alarm"));
        Put("\\Windows\\Alarm" + std::to_string(number) + ".wav", "RIFF");
    }
    RemoveClockEntries();
    for (int number : {3, 4, 14, 15, 26, 27}) {
        SCOPED_TRACE(number);
        std::u16string key = u"SOFTWARE\\Microsoft\\Clock\\";
        for (char c : std::to_string(number)) key += char16_t(c);
        // Slots 4 to 26 are the program's, so their key and AlarmN.wav go (26 loses Clock\26 and
        // Alarm26.wav); 3 and 27 keep both.
        bool own = number >= 4 && number <= 26;
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, key.c_str()), !own);
        EXPECT_EQ(Exists("\\Windows\\Alarm" + std::to_string(number) + ".wav"), !own);
    }
}

TEST_F(SetupLibraryTest, TheVendorKeyGoesOnlyWhenNothingElseIsInIt) {
    const WCHAR* vendor = u"Software\\Tallowmere";
    struct Case {
        const WCHAR* key;    // made under HKEY_CURRENT_USER
        const WCHAR* value;  // a value written into it, or none
        bool stays;
    };
    // The vendor key goes only when it has neither subkeys nor values.
    const Case cases[] = {
        {vendor, nullptr, false},
        {u"Software\\Tallowmere\\Other", nullptr, true},
        {vendor, u"Kept", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.key, 0, nullptr, 0, 0, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        if (c.value) Write(HKEY_CURRENT_USER, c.key, c.value, Dword(1));
        RemoveEmptyVendorKey();
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, vendor), c.stays);
        // Removes the vendor key, so the next case starts without it.
        RegDeleteKeyW(HKEY_CURRENT_USER, vendor);
    }
}

}  // namespace
