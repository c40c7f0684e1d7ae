// The names of window messages, as tests print them: one table for every
// recorder and every failure message.
#pragma once

#include <string>

#include "windows.h"

namespace hw::test {

// "WM_KEYDOWN"; a message of the program's own ranges as "WM_APP+3" or
// "WM_USER+1"; any other number in hex.
std::string MessageName(UINT message);

// A message parameter as the failure messages print it: "0x1F".
std::string Hex(unsigned long long value);

}  // namespace hw::test
