/*
 * Builds posix_spawn attributes that unblock every signal in the child and reset SIGCHLD, SIGINT,
 * SIGTERM, SIGHUP and SIGPIPE to their default actions, optionally in a new process group; the
 * destructor releases them.
 */
#include "child_spawn.h"

#include <signal.h>

#include <initializer_list>

namespace hw::host {

ChildSpawnAttributes::ChildSpawnAttributes(Group group) {
    posix_spawnattr_init(&attributes_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (group == Group::Own) {
        // A process group of 0 makes the child's own pid its group id, so it leads the new group.
        posix_spawnattr_setpgroup(&attributes_, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes_, flags);
}

ChildSpawnAttributes::~ChildSpawnAttributes() {
    posix_spawnattr_destroy(&attributes_);
}

}  // namespace hw::host
