// CallDialog, the one export through which the program runs the library's
// dialogs, and OptionsParam, which hands the Options dialog its block.
#include "about_box.h"
#include "dialog_frame.h"
#include "dialogs_exports.h"
#include "options_dialog.h"
#include "push_button.h"
#include "task_editor.h"

namespace {

// The Chinese user-interface languages: traditional (Taiwan, Hong Kong,
// Macao) and simplified (China, Singapore).
bool IsChineseLanguage(LANGID language) {
    switch (language) {
        case 1028:
        case 2052:
        case 3076:
        case 4100:
        case 5124:
            return true;
    }
    return false;
}

}  // namespace

INT_PTR RunDialogWithPushButtons(HWND parent, DLGPROC procedure) {
    // A class left registered by an earlier run of this load is still ours; a
    // failed registration changes nothing the dialog relies on.
    RegisterPushButtonClass(libraryInstance);
    INT_PTR result = RunLibraryDialog(parent, procedure);
    UnregisterPushButtonClass(libraryInstance);
    return result;
}

extern "C" int CallDialog(HWND parent, int dialogType, HINSTANCE program, HINSTANCE language) {
    wideScreen = GetSystemMetrics(SM_CXSCREEN) >= 240 ? TRUE : FALSE;
    programModule = program;
    languageModule = language;
    if (IsChineseLanguage(GetUserDefaultUILanguage())) chineseUi = TRUE;

    INT_PTR result = 0;
    switch (dialogType) {
        case kCallTaskEditor:
            result = RunDialogWithPushButtons(parent, TaskEditorProc);
            break;
        case kCallOptions:
            result = RunLibraryDialog(parent, OptionsProc);
            break;
        case kCallAbout:
            result = RunLibraryDialog(parent, AboutProc);
            break;
        default:
            // Any other type names no dialog: it answers "cancelled" at once,
            // showing nothing, so the program takes nothing back.
            return 0;
    }
    // A frame that could not be found or run (-1) ends nothing the user
    // confirmed: the program must not take back a table nobody edited.
    return result > 0 ? int(result) : 0;
}

extern "C" SettingsBlock* OptionsParam(SettingsBlock* block, BOOL hotkeyMode) {
    optionsBlock = block;
    optionsHotkeyMode = hotkeyMode;
    return block;
}
