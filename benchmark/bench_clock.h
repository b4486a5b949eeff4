// Clocks and memory figures of the benchmark's programs, read from the kernel.
#pragma once

// Seconds of wall time since the kernel started this process (10 ms steps).
double seconds_since_process_start();
// When the kernel started this process, in seconds after boot (CLOCK_BOOTTIME).
double process_start_boottime();
// Seconds on a steady clock.
double bench_now();
// Peak resident memory of this process in kilobytes, 0 when unknown.
long peak_memory_kb();
// Processor seconds used by every thread of this process.
double process_cpu_seconds();
