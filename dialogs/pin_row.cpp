// The SIM PIN row of flight mode and device reset: whether the program types
// the SIM PIN in when the phone radio comes back, and the PIN. The PIN is a
// secret: the field shows it masked, and it goes only into the settings.
#include <cstdlib>

#include "library_state.h"
#include "option_page_ids.h"
#include "option_page_parts.h"
#include "settings.h"
#include "string_ids.h"
#include "task_kinds.h"

namespace {

// A SIM PIN has at most 8 digits.
constexpr int kPinDigits = 8;

// Wipes a copy of the PIN from the stack; volatile, so that it is not left out
// as a store nothing reads.
void Forget(WCHAR* digits, int count) {
    volatile WCHAR* unit = digits;
    for (int i = 0; i < count; ++i) unit[i] = 0;
}

}  // namespace

void BuildPinRow(HWND dialog) {
    PageValues v = CurrentPageValues();
    int W = v.s.W, h = v.s.h;
    int y = v.s.S <= 240 ? 7 * 22 + 6 * v.s.w + 8 : 6 * 22 + 8;
    CreatePageControl(dialog, u"button", LibraryString(IDS_SIM_PIN), kCheckBoxStyle, 4, y,
                      (W - 8) / 2, h, IDC_PIN_BOX);
    HWND code = CreatePageControl(dialog, u"Edit", u"", kEditStyle | ES_NUMBER | ES_PASSWORD, W / 2,
                                  y, W / 2 - 4, h, IDC_PIN_CODE);
    SendMessageW(code, EM_LIMITTEXT, kPinDigits, 0);
}

void ShowPinRow(HWND dialog, int kind) {
    static constexpr WORD kRow[] = {IDC_PIN_BOX, IDC_PIN_CODE};
    bool shown = kind == TaskKindFlightMode || kind == TaskKindReset;
    ShowPageControls(dialog, kRow, 2, shown);
    if (!shown) return;
    SetChecked(dialog, IDC_PIN_BOX, editorUnlockPIN);
    EnableControl(dialog, IDC_PIN_CODE, editorUnlockPIN);
    if (editorBlock && editorBlock->PINcode > 9) {
        WCHAR digits[16];
        PinDigitsFromForm(editorBlock->PINcode, digits);
        SetDlgItemTextW(dialog, IDC_PIN_CODE, digits);
        Forget(digits, 16);
    }
}

void OnPinBoxClicked(HWND dialog) {
    editorUnlockPIN = IsChecked(dialog, IDC_PIN_BOX);
    EnableControl(dialog, IDC_PIN_CODE, editorUnlockPIN);
}

void SaveSimPinSettings(HWND dialog) {
    SettingsBlock* block = editorBlock;
    if (!block) return;
    if (editorUnlockPIN != block->UnlockPIN) {
        block->UnlockPIN = editorUnlockPIN;
        WriteDwordSetting(u"UnlockPIN", DWORD(block->UnlockPIN));
    }
    if (!block->UnlockPIN) return;
    // The field holds digits only, at most eight: 10^k + d keeps their number
    // and any leading zeros; an empty field is no PIN.
    WCHAR digits[kPinDigits + 2] = {};
    GetDlgItemTextW(dialog, IDC_PIN_CODE, digits, kPinDigits + 1);
    DWORD code = PinFormFromDigits(digits);
    Forget(digits, kPinDigits + 2);
    if (code != block->PINcode) {
        block->PINcode = code;
        WritePinCodeSetting(code);
    }
    // Typing the PIN in without one to type would only end in the program's
    // missing-PIN warning: the box is cleared also when the PIN was empty
    // before.
    if (block->PINcode == 0) {
        block->UnlockPIN = FALSE;
        WriteDwordSetting(u"UnlockPIN", 0);
    }
}
