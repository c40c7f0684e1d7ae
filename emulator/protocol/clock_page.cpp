/*
 * Reads the host's clock page under a sequence lock and writes it on the host side, turning a
 * monotonic time into device time and tick count; the page is a 4096-byte file mapped shared.
 */
#include "clock_page.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>

namespace hw {

std::int64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t RealtimeNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

ClockReading ReadClock(const ClockPage& page, std::int64_t monoNs) {
    for (;;) {
        std::uint32_t before = page.sequence.load(std::memory_order_acquire);
        // An odd sequence means the host is mid-write: spin until it is even.
        if (before & 1) continue;
        std::int64_t monoBase = page.monoBaseNs.load(std::memory_order_relaxed);
        std::int64_t deviceBase = page.deviceBaseNs.load(std::memory_order_relaxed);
        std::int64_t tickBase = page.tickBaseNs.load(std::memory_order_relaxed);
        double rate = page.rate.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // If the sequence moved, the snapshot may mix old and new fields, so read again.
        if (page.sequence.load(std::memory_order_relaxed) != before) continue;
        // Both clocks advance by the same scaled interval: 1 s of monotonic time at rate 2.0 adds
        // 2 s to each.
        std::int64_t elapsed = std::llround(double(monoNs - monoBase) * rate);
        return {deviceBase + elapsed, tickBase + elapsed, rate};
    }
}

void WriteClock(ClockPage& page, std::int64_t monoBaseNs, std::int64_t deviceBaseNs,
                std::int64_t tickBaseNs, double rate) {
    std::uint32_t seq = page.sequence.load(std::memory_order_relaxed);
    // Making the sequence odd before any field changes, with the release fence after it, lets a
    // reader that sees new fields also see the odd value.
    page.sequence.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    page.monoBaseNs.store(monoBaseNs, std::memory_order_relaxed);
    page.deviceBaseNs.store(deviceBaseNs, std::memory_order_relaxed);
    page.tickBaseNs.store(tickBaseNs, std::memory_order_relaxed);
    page.rate.store(rate, std::memory_order_relaxed);
    page.magic = ClockPage::kMagic;
    page.sequence.store(seq + 2, std::memory_order_release);
}

ClockPage* MapClockPage(const std::filesystem::path& file, bool writable) {
    int fd = ::open(file.c_str(),
                    writable ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0600);
    if (fd < 0) return nullptr;
    const size_t size = 4096;
    struct stat st;
    // The host sizes the file to a page; a reader refuses a file shorter than that.
    if ((writable && ::ftruncate(fd, size) != 0) || ::fstat(fd, &st) != 0 ||
        size_t(st.st_size) < size) {
        ::close(fd);
        return nullptr;
    }
    void* p =
        ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return nullptr;
    auto* page = static_cast<ClockPage*>(p);
    // A reader also refuses a page whose magic the host has not written yet.
    if (!writable && page->magic != ClockPage::kMagic) {
        ::munmap(p, size);
        return nullptr;
    }
    return page;
}

}  // namespace hw
