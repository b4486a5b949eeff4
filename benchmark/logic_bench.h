// The benchmark's logic fixture: a level run whose effect pools are kept at their caps.
#pragma once
#include <cstdint>

#define BENCH_PARTICLES 495
#define BENCH_EXPLOSIONS 8
#define BENCH_PUDDLES 28

// Starts a benchmark run of the level file (the run's one start), past its get-ready banner,
// with the random numbers seeded so that every run is the same; with a window, the lights and
// the level's display list too.
void bench_start_level(const char *path, bool window = false);
// Tops the pools up to the caps above with effects spread over the level (same every run).
void bench_fill_pools();
// One logic step of the run: what the logic figure measures. Plain C name, so that a profiler
// can be told to count inside it alone.
extern "C" void bench_logic_step();
// A checksum of every table a logic step changes and of the game's random sequence.
std::uint64_t bench_world_checksum();
