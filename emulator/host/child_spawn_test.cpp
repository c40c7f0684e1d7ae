// What a child of the host starts with: no signal blocked, the host's handled
// signals at their defaults, and its own process group when asked for.
#include "child_spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct ChildState {
    unsigned long long blocked = 0;  // SigBlk
    unsigned long long ignored = 0;  // SigIgn
    long pid = 0;
    long group = 0;  // NSpgid
};

long long Field(const std::string& status, const char* name, int base) {
    size_t at = status.find(std::string("\n") + name + ":");
    if (at == std::string::npos) return -1;
    return std::strtoll(status.c_str() + at + std::char_traits<char>::length(name) + 2, nullptr,
                        base);
}

// Starts `cat /proc/self/status` with `attributes` and reads what it says of itself.
ChildState StartChild(const hw::host::ChildSpawnAttributes& attributes) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    char cat[] = "/bin/cat", status[] = "/proc/self/status";
    char* argv[] = {cat, status, nullptr};
    char* envp[] = {nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, cat, &files, attributes.Get(), argv, envp);
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    EXPECT_EQ(rc, 0);
    std::string text = "\n";
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    ::close(out[0]);
    int exit = 0;
    if (rc == 0) {
        EXPECT_EQ(::waitpid(pid, &exit, 0), pid);
    }
    return ChildState{(unsigned long long)Field(text, "SigBlk", 16),
                      (unsigned long long)Field(text, "SigIgn", 16), Field(text, "Pid", 10),
                      Field(text, "NSpgid", 10)};
}

unsigned long long Bit(int signal) {
    return 1ull << (signal - 1);
}

TEST(ChildSpawnTest, TheChildStartsWithNoneOfTheHostsSignalHandling) {
    // The host's own state: signals blocked for its loop, some ignored.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &before), 0);
    auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    auto oldHangUp = ::signal(SIGHUP, SIG_IGN);
    auto oldUser2 = ::signal(SIGUSR2, SIG_IGN);

    struct Case {
        hw::host::ChildSpawnAttributes::Group group;
        bool ownGroup;
    } cases[] = {
        {hw::host::ChildSpawnAttributes::Group::Host, false},
        {hw::host::ChildSpawnAttributes::Group::Own, true},
    };
    for (const Case& c : cases) {
        hw::host::ChildSpawnAttributes attributes(c.group);
        ChildState child = StartChild(attributes);
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(child.blocked, 0u);
        EXPECT_EQ(child.ignored & (Bit(SIGPIPE) | Bit(SIGHUP)), 0u);
        // A signal the host does not handle keeps what the host gave it.
        EXPECT_NE(child.ignored & Bit(SIGUSR2), 0u);
        EXPECT_EQ(child.group == child.pid, c.ownGroup);
        if (!c.ownGroup) {
            EXPECT_EQ(child.group, ::getpgrp());
        }
    }

    ::signal(SIGUSR2, oldUser2);
    ::signal(SIGHUP, oldHangUp);
    ::signal(SIGPIPE, oldPipe);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
