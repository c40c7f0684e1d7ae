/*
 * Defines the program-wide state declared in shell_state.h; each item starts empty or false until
 * start-up and window creation fill it.
 */
#include "shell_state.h"

SettingsBlock g_settings{};
TaskTable g_tasks{};

HINSTANCE g_instance = nullptr;
HINSTANCE g_language = nullptr;
HWND g_mainWindow = nullptr;
HWND g_phoneWindow = nullptr;

bool g_wideScreen = false;
bool g_newPlatform = false;
bool g_russianUi = false;

bool g_bluetoothPresent = false;
bool g_wifiPresent = false;
WCHAR g_storageCard[MAX_PATH] = {};

ScreeningRuleList g_screeningRules;
