// The Dialogs library as the program uses it: loaded from the device by name,
// its exports looked up by name and called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "dialogs_exports.h"
#include "library_binding.h"
#include "screening.h"
#include "shell_state.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Reads the whole host file as raw bytes; if the file cannot be opened the stream yields nothing
// and the result is an empty string.
std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates any missing parent folders first, so a fresh device layout need not have them;
// truncation makes a second write replace the old bytes, which the launcher test relies on.
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Builds little-endian UTF-16 text from ASCII lines, each ending in CR LF; for example "3" becomes
// the bytes '3', 0, '\r', 0, '\n', 0.
std::string Utf16Lines(std::initializer_list<const char*> lines) {
    std::string bytes;
    for (const char* line : lines) {
        for (const char* c = line; *c; ++c) bytes += {*c, '\0'};
        // The explicit length of 4 is needed because the literal has embedded nulls and would
        // otherwise stop after "\r".
        bytes += std::string("\r\0\n\0", 4);
    }
    return bytes;
}

class DialogsLibraryTest : public ::testing::Test {
protected:
    // Takes the device configuration so a derived fixture can ask for a storage card; the default
    // is a plain device.
    explicit DialogsLibraryTest(hw::DeviceConfig config = {}) : device(config) {}

    // Order matters: the host starts before the DLL is installed, and every Bind needs the loaded
    // library; zeroing the table lets TearDown release texts of untouched slots as null.
    void SetUp() override {
        device.StartHost();
        device.Install("Dialogs.dll", "\\Windows\\Dialogs.dll");
        library = LoadLibraryW(u"Dialogs.dll");
        ASSERT_NE(library, nullptr) << GetLastError();
        init = Bind<InitWithRegDataProc>(u"InitWithRegData");
        autoStart = Bind<CreateAutoStartProc>(u"CreateAutoStart");
        card = Bind<IsThereCardProc>(u"IsThereCard");
        send = Bind<SendTasksSettingsProc>(u"SendTasksSettings");
        giveBack = Bind<ReturnBackSettingsProc>(u"ReturnBackSettings");
        memset(&table, 0, sizeof table);
    }
    // Releases whatever init, the editor hand-over or the take-back left in the table and the
    // block, even when a test failed halfway.
    void TearDown() override {
        if (library) FreeLibrary(library);
        for (TaskRecord& r : table.slots) ReleaseTaskTexts(r);
        free(block.Schedule);
        free(block.FilePath);
    }

    // A missing export fails the test without stopping it and yields null; the name is narrowed
    // one character at a time, which only suits ASCII export names.
    template <typename Proc>
    Proc Bind(LPCWSTR name) {
        auto proc = reinterpret_cast<Proc>(GetProcAddressW(library, name));
        EXPECT_NE(proc, nullptr) << "no export " << std::string(name, name + wcslen(name));
        return proc;
    }
    // Maps a device path to the host folder that backs the emulated device's storage.
    std::filesystem::path Host(const std::string& relative) const {
        return device.Layout().Root() / relative;
    }

    TestDevice device;
    HMODULE library = nullptr;
    InitWithRegDataProc init = nullptr;
    CreateAutoStartProc autoStart = nullptr;
    IsThereCardProc card = nullptr;
    SendTasksSettingsProc send = nullptr;
    ReturnBackSettingsProc giveBack = nullptr;
    SettingsBlock block{};
    TaskTable table;
};

// With no settings key in the registry, init returns 0 and leaves both inputs as they were; slot 1
// staying 0 shows the table was not reset.
TEST_F(DialogsLibraryTest, InitOnAFreshDeviceReportsNoSettingsAndTouchesNothing) {
    table.slots[0].kind = 3;
    block.HotkeyValue = 99;
    EXPECT_EQ(init(&block, &table), 0);
    EXPECT_EQ(block.HotkeyValue, 99);
    EXPECT_EQ(block.FilePath, nullptr);
    EXPECT_EQ(table.slots[0].kind, 3);
    EXPECT_EQ(table.slots[1].kind, 0);  // not even reset
}

// Only LockTime and Schedule are written, so HotkeyValue 115 and FilePath "\\Windows" are what
// init fills in by itself.
TEST_F(DialogsLibraryTest, InitFillsBlockAndTableFromRegistryAndActiveSchedule) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", 0, nullptr, 0,
                              0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD lockTime = 4;
    RegSetValueExW(key, u"LockTime", 0, REG_DWORD, reinterpret_cast<BYTE*>(&lockTime), 4);
    const char16_t schedule[] = u"night.set";
    // sizeof covers the terminating null: 9 characters plus one, 20 bytes.
    RegSetValueExW(key, u"Schedule", 0, REG_SZ, reinterpret_cast<const BYTE*>(schedule),
                   sizeof schedule);
    RegCloseKey(key);
    // The record's "1280" is 0x0500, which comes back as slot 3's start time.
    WriteHostFile(Host("My Documents/Hushwarden/night.set"),
                  Utf16Lines({"@v510", "|->", "3", "11", "3", "1280", "0", "0", "0", "1", "0", "0",
                              "0", "0", "#morning.set", "->|"}));
    // Expected to read TaskKindEmpty afterwards, proving init resets every slot, slot 23 included.
    table.slots[23].kind = 4;  // whatever the calendar slot held is reset too

    EXPECT_EQ(init(&block, &table), 1);
    EXPECT_EQ(block.LockTime, 4u);
    EXPECT_EQ(block.HotkeyValue, 115);
    ASSERT_NE(block.Schedule, nullptr);
    EXPECT_EQ(std::u16string(block.Schedule), u"night.set");
    ASSERT_NE(block.FilePath, nullptr);
    EXPECT_EQ(std::u16string(block.FilePath), u"\\Windows");
    for (int slot = 0; slot < kTaskTableSlots; ++slot)
        EXPECT_EQ(table.slots[slot].kind, slot == 3 ? 11 : TaskKindEmpty) << slot;
    EXPECT_EQ(table.slots[3].startTime, 0x0500);
    ASSERT_NE(table.slots[3].text1, nullptr);
    EXPECT_EQ(std::u16string(table.slots[3].text1), u"#morning.set");
}

// The target is removed first so a launcher left from an earlier run cannot make the copy look
// done.
TEST_F(DialogsLibraryTest, AutoStartCopiesTheLauncherOnceAndNeverReplacesIt) {
    const std::filesystem::path launcher = Host("Program Files/Hushwarden/Hushwarden.dat");
    const std::filesystem::path startup = Host("Windows/StartUp/Hushwarden.exe");
    std::filesystem::remove(startup);

    // No launcher in the program folder: nothing to copy, still success.
    EXPECT_EQ(autoStart(nullptr, u"\\Program Files\\Hushwarden"), 1);
    EXPECT_FALSE(std::filesystem::exists(startup));

    WriteHostFile(launcher, "launcher v1");
    EXPECT_EQ(autoStart(nullptr, u"\\Program Files\\Hushwarden"), 1);
    EXPECT_EQ(ReadHostFile(startup), "launcher v1");

    // A newer launcher in the program folder does not replace the one in place.
    WriteHostFile(launcher, "launcher v2");
    EXPECT_EQ(autoStart(nullptr, u"\\Program Files\\Hushwarden"), 1);
    EXPECT_EQ(ReadHostFile(startup), "launcher v1");
}

TEST_F(DialogsLibraryTest, WithoutAStorageCardTheRootIsEmpty) {
    WCHAR root[MAX_PATH];
    // Filling with 'A' makes sure card writes the terminating zero itself.
    memset(root, 0x41, sizeof root);
    card(root);
    EXPECT_EQ(root[0], 0);
}

TEST_F(DialogsLibraryTest, TableGoesToTheEditorAndComesBackAsDeepCopies) {
    ResetTaskTable(table);
    table.slots[2].kind = 2;
    table.slots[2].text1 = CopyTaskText(u"ignored");
    table.slots[2].text2 = CopyTaskText(u"+4917012345");
    table.slots[23].kind = 5;
    send(&table, &block, TRUE, TRUE, 3);

    // The program replaces its own text meanwhile: the library's copy is its own.
    WCHAR* sentText = table.slots[2].text2;
    ReplaceTaskText(&table.slots[2].text2, CopyTaskText(u"changed"));
    table.slots[23].kind = 4;

    DWORD changed[kUserTaskSlots];
    // Set to all ones so every flag reading 0 must have been written by giveBack.
    memset(changed, 0xFF, sizeof changed);
    giveBack(&table, changed);
    ASSERT_NE(table.slots[2].text2, nullptr);
    EXPECT_NE(table.slots[2].text2, sentText);
    EXPECT_EQ(std::u16string(table.slots[2].text2), u"+4917012345");
    EXPECT_EQ(std::u16string(table.slots[2].text1), u"ignored");
    EXPECT_EQ(table.slots[23].kind, 4);  // the calendar slot is never copied
    // Without the editor committing anything no slot is changed.
    for (DWORD flag : changed) EXPECT_EQ(flag, 0u);
}

// Taking the edited table back replaces the texts of all 23 slots, while only
// the changed slots lose their screening rules: the rules of the others keep
// rejecting their callers.
TEST_F(DialogsLibraryTest, ScreeningRulesOfUnchangedSlotsSurviveTheTakeBack) {
    // Works on the program-wide table and rule list that TakeBackTasks uses; both are cleared at
    // the end because they outlive the test.
    ResetTaskTable(g_tasks);
    TaskRecord& screen = g_tasks.slots[3];
    screen.kind = 14;  // mode 0: the listed numbers
    screen.text1 = CopyTaskText(u"5551234,0171*");
    AddScreeningRule(g_screeningRules, 3, screen);
    WCHAR* before = screen.text1;
    send(&g_tasks, &block, FALSE, FALSE, 4);

    TakeBackTasks(library);
    EXPECT_NE(g_tasks.slots[3].text1, before) << "the slot's text was replaced";
    // Texts made now may take the freed ones' places (the slot's old text and
    // the library's copy of it).
    WCHAR* others[2] = {CopyTaskText(u"9999999,9999"), CopyTaskText(u"9999999,9999")};
    const ScreeningRule* rule = FindScreeningRule(g_screeningRules, {u"+1 555 1234", false});
    ASSERT_NE(rule, nullptr) << "the unchanged slot's rule no longer rejects its caller";
    EXPECT_EQ(rule->slot, 3);
    // Together with the lookup above, covers both entries of the slot's list, the plain number and
    // the one ending in a star.
    EXPECT_NE(FindScreeningRule(g_screeningRules, {u"01715550000", false}), nullptr);
    for (WCHAR* text : others) free(text);
    ClearScreeningRules(g_screeningRules);
    ResetTaskTable(g_tasks);
}

// Passes the storage-card configuration through the base constructor, since the test framework
// builds fixtures with their default constructor.
class DialogsLibraryCardTest : public DialogsLibraryTest {
protected:
    static hw::DeviceConfig WithCard() {
        hw::DeviceConfig config;
        config.storageCard = true;
        return config;
    }
    DialogsLibraryCardTest() : DialogsLibraryTest(WithCard()) {}
};

TEST_F(DialogsLibraryCardTest, StorageCardFolderIsReported) {
    // Starts with stale text so the check sees card overwrite it.
    WCHAR root[MAX_PATH] = u"stale";
    card(root);
    EXPECT_EQ(std::u16string(root), u"Storage Card");
}

}  // namespace
