// The level check: loads each level file with the game's loader and reports every fruit out of
// reach, a bad start, a stuck enemy, a goodie inside a block or a trap; fails when it finds any.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <allegro.h>

#include "world/level_reach.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "world/level.h"
#include "world/level_file.h"

namespace {

// Runs the game's level check over the files named on the command line, in order, and prints what
// it finds. A file that cannot be read counts as one failure and the run goes on with the next, so
// one call reports on them all. The exit status is 1 after any failure and 2 when no argument is
// given.
void fatal_hook(const char *message)
{
    std::fprintf(stderr, "levelcheck: %s\n", message);
    std::exit(1);
}

void print_figures()
{
    // Index 0 is the ordinary jump and 1 the long one. The reach is for a landing at take-off
    // height: 25 ticks at 0.18 units each give about 4.5 with a run-up.
    for (int lj = 0; lj < 2; lj++) {
        const JUMP_FIGURES &f = jump_figures(lj);
        std::printf("%s: rise %.2f (climbs %d layers), %d ticks in the air, at full speed %.2f "
                    "units ahead on the same height, %.2f from a standing start\n",
                    lj ? "long jump" : "jump", f.rise, f.climb, f.air_ticks,
                    jump_reach(f, 0, true), jump_reach(f, 0, false));
    }
    std::printf("speed holding Up: %.2f units per tick\n", jump_figures(0).settled_speed);
}

} // namespace

int main(int argc, char **argv)
{
    const char usage_text[] = "usage: levelcheck [--figures] LEVEL.lvl...\n"
                              "  checks each level file; --figures prints the jump figures\n";
    if (argc == 2 && !std::strcmp(argv[1], "--help")) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "levelcheck: cannot start Allegro\n");
        return 1;
    }
    lum_critical_hook = fatal_hook;
    lum_init_math();
    free_play = false;

    int bad = 0;
    for (int i = 1; i < argc; i++) {
        // Handled where it stands among the arguments, so the figures appear between the reports
        // of the files around it.
        if (!std::strcmp(argv[i], "--figures")) {
            print_figures();
            continue;
        }
        static LEVEL_DATA level;
        if (const char *problem = read_level_file(argv[i], &level)) {
            std::fprintf(stderr, "%s: the level file %s\n", argv[i], problem);
            bad++;
            continue;
        }
        for (const LEVEL_PROBLEM &p : check_level(level)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], problem_text(p).c_str());
            bad++;
        }
    }
    return bad ? 1 : 0;
}
END_OF_MAIN()
