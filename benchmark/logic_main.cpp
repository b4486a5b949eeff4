// The benchmark's logic program: steps a level run with no window, the effect pools kept full
// (or left as the level makes them), and prints the time per step.
//   bench_logic LEVEL STEPS [--as-loaded]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <allegro.h>
#include "benchmark/bench_clock.h"
#include "benchmark/logic_bench.h"
#include "lumenta/lum_math.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_logic LEVEL STEPS [--as-loaded]\n");
        return 2;
    }
    int steps = std::atoi(argv[2]);
    bool fill = !(argc > 3 && std::strcmp(argv[3], "--as-loaded") == 0);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    lum_init_math();
    bench_start_level(argv[1]);
    double measured = 0;
    for (int i = 0; i < steps; i++) {
        if (fill)
            bench_fill_pools();
        double t = bench_now();
        bench_logic_step();
        measured += bench_now() - t;
    }
    std::printf("{\"steps\": %d, \"seconds_per_step\": %.9f, \"checksum\": \"%016llx\"}\n", steps,
                steps > 0 ? measured / steps : 0.0,
                static_cast<unsigned long long>(bench_world_checksum()));
    return 0;
}
END_OF_MAIN()
