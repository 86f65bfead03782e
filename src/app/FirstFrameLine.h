#pragma once

// The line the cold-start benchmark reads from a program at its first frame,
//   first-frame realtime-ns=<wall clock, ns since the epoch> rss-kb=<resident memory>
// Header only: the bare window the benchmark compares the app with prints it
// too, and links nothing of ours.

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace firstframe {

// Resident memory of this process in KiB; 0 where it cannot be read.
inline long residentKb() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
        long size = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
            pages = 0;
        std::fclose(statm);
    }
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

inline void printLine() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf(
        "first-frame realtime-ns=%lld rss-kb=%ld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        residentKb());
    std::fflush(stdout);
}

} // namespace firstframe
