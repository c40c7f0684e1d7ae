// The attributes the host starts its children with (device programs, a
// schedule preview): posix_spawn attributes that leave nothing of the host's
// own signal handling in the child.
#pragma once

#include <spawn.h>

namespace hw::host {

class ChildSpawnAttributes {
public:
    // Whether the child stays in the host's process group or leads its own.
    enum class Group { Host, Own };

    // No signal blocked, and the signals the host handles in its own loop
    // (children ending, interrupts, terminations, hang-ups, broken pipes) at
    // their defaults: the child sees them as any program started from a shell.
    explicit ChildSpawnAttributes(Group group = Group::Host);
    ~ChildSpawnAttributes();
    ChildSpawnAttributes(const ChildSpawnAttributes&) = delete;
    ChildSpawnAttributes& operator=(const ChildSpawnAttributes&) = delete;

    // For posix_spawn's attribute argument.
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace hw::host
