// The game's own benchmark: start-up, menu and level frames against reference scenes.
#pragma once

// True when the command line asks for the benchmark (its first argument is --benchmark).
bool is_benchmark_switch(int argc, char **argv);
// Runs the benchmark at the configured or given size and returns the program's exit code.
//   --benchmark [--quick] [--size WxH] [--seconds S] [--out FILE] [--levels DIR]
//               [--worst FILE] [--startup-only] [--only LEVEL,...] [--scenes SCENE,...]
//               [--frames N] [--shots DIR]
int run_benchmark(int argc, char **argv);
