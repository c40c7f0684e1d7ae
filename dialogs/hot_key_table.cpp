// The keys offered for the action key, and the auto-lock delays, in list order.
#include "options_dialog.h"

const HotKeyEntry HotKeyTable[kHotKeyCount] = {
    {u"Back", 27},
    {u"Left", 37},
    {u"Up", 38},
    {u"Right", 39},
    {u"Down", 40},
    {u"0", 48},
    {u"1", 49},
    {u"2", 50},
    {u"3", 51},
    {u"4", 52},
    {u"5", 53},
    {u"6", 54},
    {u"7", 55},
    {u"8", 56},
    {u"9", 57},
    {u"Home", 91},
    {u"Left Soft", 112},
    {u"Right Soft", 113},
    {u"Talk", 114},
    {u"End", 115},
    {u"Volume Up", 117},
    {u"Volume Down", 118},
    {u"*", 119},
    {u"#", 120},
    {u"Record", 121},
    {u"Power", 129},
    {u"Application1", 193},
    {u"Application2", 194},
    {u"Application3", 195},
    {u"Application4", 196},
};

int HotKeyIndex(LONG code) {
    for (int i = 0; i < kHotKeyCount; ++i)
        if (HotKeyTable[i].code == code) return i;
    return -1;
}

// The stored LockTime is the index into these (and into the keyboard watch's
// table of idle times).
const WCHAR* const LockDelayNames[kLockDelayCount] = {u"0.2", u"0.5", u"1",  u"2",
                                                      u"5",   u"10",  u"30", u"60"};
