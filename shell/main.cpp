// Hushwarden.exe: the program's entry point.
#include "startup.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    return RunProgram(instance, commandLine, show);
}
