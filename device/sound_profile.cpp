/*
 * Keeps the phone's ring mode, ring tone and four volumes in the current user's registry and
 * switches them for a mute. A mute begun in normal mode first copies the volumes into the "Saved"
 * values of the shell-overrides key and the tone into "SavedSound". It then zeroes the wave output
 * and every volume. The end reads those copies back, restores the tone and pushes the volumes
 * again. A mute begun in another mode takes no copies, so its end restores older copies, or zeros.
 */
#include "sound_profile.h"

#include "ids.h"

namespace {

constexpr const WCHAR* kShellOverrides = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr const WCHAR* kRingTone = u"ControlPanel\\Sounds\\RingTone0";
constexpr const WCHAR* kVolumeKey = u"ControlPanel\\Volume";
constexpr const WCHAR* kRingLevelKey = u"ControlPanel\\SoundCategories\\Ring";
// One ring level in volume units: five levels make 0xFFFFFFFF, the full volume.
constexpr DWORD kVolumeStep = 0x33333333u;
constexpr DWORD kMissing = 1234567890;  // marks a value that was not there
constexpr UINT kRingModeWaitMs = 1000;

// The four volumes in the order they are read, saved and restored.
constexpr const WCHAR* kVolumes[] = {u"Volume", u"Screen", u"Key", u"Ringer"};
constexpr const WCHAR* kSaved[] = {u"SavedVolume", u"SavedScreen", u"SavedKey",
                                   u"SavedRingerVolume"};

// The fallback also covers a value of another type or size, so a string "Mode" reads as missing.
DWORD ReadDword(HKEY key, const WCHAR* name, DWORD fallback) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return value;
}

void WriteDword(HKEY key, const WCHAR* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void WriteText(HKEY key, const WCHAR* name, const WCHAR* text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   DWORD((wcslen(text) + 1) * sizeof(WCHAR)));
}

// Opens (or makes) a key of the current user for writing; null when it cannot.
HKEY OpenForWriting(const WCHAR* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenForReading(const WCHAR* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, 0, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

// "Sound" of the ring tone from "SavedSound", the copy taken when a mute began
// in normal mode; nothing when no copy was ever taken.
void RestoreRingTone() {
    HKEY key = OpenForWriting(kRingTone);
    if (!key) return;
    WCHAR sound[MAX_PATH] = {};
    // One character is held back so the buffer stays terminated even when the stored text fills
    // it.
    DWORD size = sizeof sound - sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(key, u"SavedSound", nullptr, &type, reinterpret_cast<BYTE*>(sound),
                         &size) == ERROR_SUCCESS &&
        type == REG_SZ && sound[0])
        WriteText(key, u"Sound", sound);
    RegCloseKey(key);
}

}  // namespace

int GetRingMode() {
    HKEY key = OpenForReading(kShellOverrides);
    if (!key) return kRingNormal;
    // A key without a readable "Mode" gives 0xFFFFFFFF, which falls through to kRingOther.
    DWORD mode = ReadDword(key, u"Mode", 0xFFFFFFFF);
    RegCloseKey(key);
    switch (mode) {
        case 0:
            return kRingNormal;
        case 1:
            return kRingVibrate;
        case 2:
            return kRingSilent;
    }
    return kRingOther;
}

void SetRingMode(DWORD mode) {
    if (HKEY key = OpenForWriting(kShellOverrides)) {
        WriteDword(key, u"Mode", mode);
        RegCloseKey(key);
    }
}

void SetRingTone(DWORD mode) {
    if (HKEY key = OpenForWriting(kRingTone)) {
        WriteText(key, u"Sound", mode == 2 ? u"*none*" : u"*vibrate*");
        RegCloseKey(key);
    }
    SetRingMode(mode);
}

void PushAudioSettings(DWORD waveVolume, DWORD ringerVolume) {
    waveOutSetVolume(nullptr, waveVolume);
    if (HKEY key = OpenForWriting(kRingLevelKey)) {
        // The ring level is stored in steps: 0x99999999 becomes level 3.
        WriteDword(key, u"InitVol", ringerVolume / kVolumeStep);
        RegCloseKey(key);
    }
    // The audio system is told to reread the registry only when coredll exports this function; the
    // broadcast follows either way.
    if (HMODULE core = LoadLibraryW(u"coredll.dll")) {
        using Update = void (*)();
        if (auto update =
                reinterpret_cast<Update>(GetProcAddressW(core, u"AudioUpdateFromRegistry")))
            update();
        FreeLibrary(core);
    }
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0);
}

void ApplyRingProfile(int kind, bool isBegin, HWND mainWindow) {
    if (!isBegin) {
        // A missing saved value, or an unopenable key, restores as 0, a muted volume.
        DWORD saved[4] = {0, 0, 0, 0};
        if (HKEY key = OpenForReading(kShellOverrides)) {
            for (int i = 0; i < 4; ++i) saved[i] = ReadDword(key, kSaved[i], 0);
            RegCloseKey(key);
        }
        if (HKEY key = OpenForWriting(kVolumeKey)) {
            for (int i = 0; i < 4; ++i) WriteDword(key, kVolumes[i], saved[i]);
            RegCloseKey(key);
        }
        // The ring tone comes back with the volumes: a "*vibrate*" or "*none*"
        // the window wrote would otherwise keep the phone from ringing.
        RestoreRingTone();
        PushAudioSettings(saved[0], saved[3]);
        return;
    }

    int mode = GetRingMode();
    DWORD volumes[4] = {0, 0, 0, kMissing};
    if (mode == kRingNormal) {
        HKEY key = OpenForReading(kVolumeKey);
        // Normal mode without a readable volume key returns before muting, so the phone keeps
        // ringing.
        if (!key) return;  // nothing can be saved or muted
        for (int i = 0; i < 3; ++i) volumes[i] = ReadDword(key, kVolumes[i], 0);
        volumes[3] = ReadDword(key, u"Ringer", kMissing);
        RegCloseKey(key);
        if (volumes[3] == kMissing) {
            DWORD level = kMissing;
            if (HKEY ring = OpenForReading(kRingLevelKey)) {
                level = ReadDword(ring, u"InitVol", kMissing);
                RegCloseKey(ring);
            }
            // InitVol 3 becomes 3 × 0x33333333 = 0x99999999; with neither value, the fallback of
            // the same scale is used.
            volumes[3] = level == kMissing ? kFallbackRingerVolume : level * kVolumeStep;
        }
    }
    // The wave output and ring level go to 0 in every mode, before any copy is written.
    PushAudioSettings(0, 0);
    if (mode == kRingNormal) {
        if (HKEY key = OpenForWriting(kShellOverrides)) {
            for (int i = 0; i < 4; ++i) WriteDword(key, kSaved[i], volumes[i]);
            RegCloseKey(key);
        }
        if (HKEY key = OpenForWriting(kRingTone)) {
            WCHAR sound[MAX_PATH] = {};
            DWORD size = sizeof sound - sizeof(WCHAR), type = 0;
            if (RegQueryValueExW(key, u"Sound", nullptr, &type, reinterpret_cast<BYTE*>(sound),
                                 &size) == ERROR_SUCCESS &&
                type == REG_SZ)
                WriteText(key, u"SavedSound", sound);
            RegCloseKey(key);
        }
    } else if (kind == kRingSilent) {
        // From vibrate or another mode, a silent task writes "*none*" and mode 2. From normal,
        // neither tone nor mode is written.
        SetRingTone(2);
    }
    // The timer keeps checking until the shell shows silent, which ForceVibrateIfSilent then turns
    // into vibrate.
    if (kind == kRingVibrate) SetTimer(mainWindow, IDT_RING_MODE_WAIT, kRingModeWaitMs, nullptr);
    if (HKEY key = OpenForWriting(kVolumeKey)) {
        // All four volumes, Ringer included, go to 0 last, after any copy was taken from them.
        for (const WCHAR* name : kVolumes) WriteDword(key, name, 0);
        RegCloseKey(key);
    }
}

bool ForceVibrateIfSilent() {
    HKEY key = OpenForReading(kShellOverrides);
    if (!key) return false;
    DWORD mode = ReadDword(key, u"Mode", 0xFFFFFFFF);
    RegCloseKey(key);
    // Any mode but 2, a missing one included, changes nothing.
    if (mode != 2) return false;
    SetRingTone(1);
    return true;
}
