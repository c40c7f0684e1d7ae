// A device program for whole-device tests. Its command line is one verb and its
// arguments; it reports through its exit code and the registry (HKCU\Probe).
//
//   exit N                 ends with exit code N
//   mutex NAME HOLD_MS     creates the named mutex, writes Probe\Ready = 1, keeps it
//                          HOLD_MS; exit code 1 when the mutex already existed
//   whoami                 writes its module file name and command line to Probe
//   sleep MS               sleeps MS device milliseconds
//   regloop N              writes N values to HKCU\Probe\Loop; exit code = failed writes
//   stamp                  writes the monotonic time its WinMain began (Probe\Stamp,
//                          nanoseconds as binary) for the start-up benchmark
#include <time.h>

#include <string>

#include "windows.h"

namespace {

void WriteProbe(LPCWSTR name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
}

void WriteText(LPCWSTR name, const std::u16string& text) {
    WriteProbe(name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(WCHAR)));
}

std::u16string Word(const std::u16string& line, int index) {
    size_t start = 0;
    for (int i = 0; i <= index; ++i) {
        start = line.find_first_not_of(u' ', start);
        if (start == std::u16string::npos) return u"";
        size_t end = line.find(u' ', start);
        if (i == index) return line.substr(start, end == std::u16string::npos ? end : end - start);
        start = end == std::u16string::npos ? line.size() : end;
    }
    return u"";
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    timespec began;
    clock_gettime(CLOCK_MONOTONIC, &began);
    std::u16string line = commandLine;
    std::u16string verb = Word(line, 0);
    if (verb == u"exit") return _wtoi(Word(line, 1).c_str());
    if (verb == u"sleep") {
        Sleep(DWORD(_wtoi(Word(line, 1).c_str())));
        return 0;
    }
    if (verb == u"stamp") {
        long long ns = (long long)began.tv_sec * 1000000000LL + began.tv_nsec;
        WriteProbe(u"Stamp", REG_BINARY, &ns, sizeof ns);
        return 0;
    }
    if (verb == u"regloop") {
        int n = _wtoi(Word(line, 1).c_str());
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe\\Loop", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return 255;
        int failed = 0;
        WCHAR name[32];
        for (int i = 0; i < n; ++i) {
            wsprintfW(name, u"v%u_%d", GetCurrentProcessId(), i);
            DWORD v = DWORD(i);
            if (RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
                ++failed;
        }
        RegCloseKey(key);
        return failed > 254 ? 254 : failed;
    }
    if (verb == u"whoami") {
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        WriteText(u"Module", path);
        WriteText(u"CommandLine", line);
        return 0;
    }
    if (verb == u"mutex") {
        std::u16string name = Word(line, 1);
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex) return 2;
        bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        DWORD ready = 1;
        WriteProbe(u"Ready", REG_DWORD, &ready, sizeof ready);
        Sleep(DWORD(_wtoi(Word(line, 2).c_str())));
        CloseHandle(mutex);
        return existed ? 1 : 0;
    }
    return 99;
}
