// A library for the module tests: one export with C linkage, looked up by name.
#include "windows.h"

extern "C" int Twice(int value) {
    return value * 2;
}

extern "C" DWORD ModuleTicks() {
    return GetTickCount();
}
