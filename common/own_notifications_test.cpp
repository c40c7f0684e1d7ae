/*
 * Checks which application paths count as the program's. The file name is searched for in any
 * case, so a path in any folder matches, while another extension, a shortened name, an empty path
 * or null does not.
 */
#include "own_notifications.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnNotifications, TheProgramsNotificationsAreKnownByThePathTheyStart) {
    struct Case {
        const WCHAR* application;
        bool own;
    };
    const Case cases[] = {
        {u"\\Windows\\StartUp\\Hushwarden.exe", true},
        {u"\\Program Files\\Hushwarden\\Hushwarden.exe", true},
        {u"\\WINDOWS\\STARTUP\\HUSHWARDEN.EXE", true},
        {u"\\Program Files\\Hushwarden\\Hushwarden.dat", false},
        {u"\\Windows\\clock.exe", false},
        {u"\\Windows\\Hushwarden.ex", false},
        {u"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProgramNotification(c.application), c.own) << "case " << &c - cases;
}

}  // namespace
