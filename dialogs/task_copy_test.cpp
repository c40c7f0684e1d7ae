// Handing the table to the task editor and back, inside the library: deep copies
// both ways, the editor's starting slot and PIN state, and the changed flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs_exports.h"
#include "library_state.h"
#include "schedule_test_support.h"

namespace {

using schedule_test::Describe;
using schedule_test::OwnedTable;

class TaskCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTaskTable(liveTable);
        for (int slot = 0; slot < kTaskTableSlots; ++slot) {
            program[slot].kind = slot % 16;
            program[slot].extra = DWORD(slot) * 1000;
            program[slot].text1 = CopyTaskText(std::u16string(size_t(slot), u'a').c_str());
            if (slot % 3) program[slot].text2 = CopyTaskText(u"two");
        }
    }
    void TearDown() override { ResetTaskTable(liveTable); }

    OwnedTable program;
    SettingsBlock block{};
};

TEST_F(TaskCopyTest, SendCopiesSlotsDeeplyAndLeavesTheCalendarSlot) {
    block.UnlockPIN = 1;
    block.PINcode = 11234;
    SendTasksSettings(&program.table, &block, TRUE, FALSE, 5);
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        EXPECT_EQ(Describe(liveTable.slots[slot]), Describe(program[slot])) << slot;
        EXPECT_NE(liveTable.slots[slot].text1, program[slot].text1) << slot;
    }
    EXPECT_EQ(liveTable.slots[23].kind, TaskKindEmpty);
    EXPECT_EQ(liveTable.slots[23].text1, nullptr);
    EXPECT_EQ(editorBlock, &block);
    EXPECT_EQ(editorUnlockPIN, 1);
    EXPECT_EQ(editorPINcode, 11234u);
    EXPECT_EQ(bluetoothPresent, TRUE);
    EXPECT_EQ(wifiPresent, FALSE);
}

TEST_F(TaskCopyTest, SelectedRowGivesTheEditorsFirstSlot) {
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {23, 22}, {24, 22}, {1000, 22}, {-3, 0}};
    for (const auto& c : cases) {
        SendTasksSettings(&program.table, &block, FALSE, FALSE, c[0]);
        EXPECT_EQ(initialSlot, c[1]) << "selectedTask " << c[0];
    }
}

TEST_F(TaskCopyTest, ReturnCopiesTheEditedSlotsBackWithTheirChangedFlags) {
    SendTasksSettings(&program.table, &block, FALSE, FALSE, 1);
    // What the task editor does when the user changes slots 4 and 22.
    liveTable.slots[4].kind = 10;
    ReplaceTaskText(&liveTable.slots[4].text1, CopyTaskText(u"bell.wav"));
    ReplaceTaskText(&liveTable.slots[4].text2, nullptr);
    changedFlags[4] = 1;
    liveTable.slots[22].startTime = 0x0815;
    changedFlags[22] = 1;
    program[23].kind = 5;  // the calendar slot changes meanwhile and must stay

    DWORD changed[kUserTaskSlots];
    memset(changed, 0xAB, sizeof changed);
    WCHAR* oldText = program[4].text1;
    ReturnBackSettings(&program.table, changed);
    for (int slot = 0; slot < kUserTaskSlots; ++slot)
        EXPECT_EQ(changed[slot], slot == 4 || slot == 22 ? 1u : 0u) << slot;
    EXPECT_EQ(program[4].kind, 10);
    ASSERT_NE(program[4].text1, nullptr);
    EXPECT_NE(program[4].text1, oldText);
    EXPECT_EQ(std::u16string(program[4].text1), u"bell.wav");
    EXPECT_EQ(program[4].text2, nullptr);  // none in the editor: none in the program
    EXPECT_EQ(program[22].startTime, 0x0815);
    EXPECT_EQ(program[23].kind, 5);
    // The library keeps no texts once the table is back.
    for (const TaskRecord& r : liveTable.slots) {
        EXPECT_EQ(r.text1, nullptr);
        EXPECT_EQ(r.text2, nullptr);
    }

    // The next editing run starts with no slot changed.
    SendTasksSettings(&program.table, &block, FALSE, FALSE, 1);
    ReturnBackSettings(&program.table, changed);
    for (DWORD flag : changed) EXPECT_EQ(flag, 0u);
}

}  // namespace
