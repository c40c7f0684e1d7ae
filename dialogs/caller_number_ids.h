// Ids of the caller-number dialog: its edit box and the commands of its menu.
#pragma once

#include "windows.h"

inline constexpr WORD IDC_NUMBERS_EDIT = 1148;
// The menu soft key whose popup changes between viewing and editing.
inline constexpr WORD IDM_NUMBERS_MENU = 1155;
inline constexpr WORD IDM_INSERT_WILDCARD = 1154;
inline constexpr WORD IDM_CLEAR_NUMBERS = 1157;
inline constexpr WORD IDM_EDIT_NUMBERS = 1158;
inline constexpr WORD IDM_APPEND_LAST_CALLER = 1159;
