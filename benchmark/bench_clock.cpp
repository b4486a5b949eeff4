// Clocks and memory figures of the benchmark's programs, read from the kernel.
#include "benchmark/bench_clock.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

double process_start_boottime()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the name in field
    // 2 may hold spaces, so count the fields from its closing parenthesis.
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0.0;
    char line[1024] = {};
    std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    const char *p = std::strrchr(line, ')');
    if (!p)
        return 0.0;
    unsigned long long start = 0;
    int field = 2;
    for (const char *c = p + 1; *c && field < 22; c++)
        if (*c == ' ' && ++field == 22)
            std::sscanf(c + 1, "%llu", &start);
    return static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double seconds_since_process_start()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9 - process_start_boottime();
}

double bench_now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

long peak_memory_kb()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

double process_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}
