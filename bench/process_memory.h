#pragma once

// The memory of the benchmark's own process, as the kernel accounts it.

#include <cstdio>

#include <unistd.h>

namespace zel::bench {

// The process's resident memory in MiB (0 where the system does not tell).
inline double ResidentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace zel::bench
