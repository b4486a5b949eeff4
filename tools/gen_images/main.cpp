// Picture generator: writes every image of the game directory (fonts, tiles, skyboxes, effects,
// HUD icons, banners, menu pictures, title and credits), or checks the written files.
#include "tools/gen_images/draw.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

// Picks one mode from the argument count and the first argument, runs it and turns the outcome
// into an exit status: 0 for success, 1 for problems found or an exception, 2 for a command line
// that fits no mode. The default mode makes its directories first and then spreads the generators
// over four parallel jobs.
static int usage() {
    std::fprintf(stderr,
                 "usage: gen_images GAME_DIR             write all pictures\n"
                 "       gen_images --check GAME_DIR     check the written pictures\n"
                 "       gen_images --panorama GAME_DIR N OUT.bmp   view skybox N (1..5) as a panorama\n"
                 "       gen_images --icons DIR          the icon's PNG files in DIR/<size>x<size>/apps/\n"
                 "       gen_images --icon-xpm OUT.cpp   the window icon as XPM source\n");
    return 2;
}

int main(int argc, char **argv) {
    try {
        if (argc == 3 && !std::strcmp(argv[1], "--check")) {
            // Any count becomes status 1, since an exit status keeps only its low eight bits and
            // 256 problems would read as success.
            int problems = check_images(argv[2]);
            std::printf("%s: %d problem(s)\n", argv[2], problems);
            return problems ? 1 : 0;
        }
        if (argc == 5 && !std::strcmp(argv[1], "--panorama")) {
            write_bmp(argv[4], skybox_panorama(argv[2], std::atoi(argv[3]), 1024, 512));
            return 0;
        }
        if (argc == 3 && !std::strcmp(argv[1], "--icons")) {
            gen_icons(argv[2]);
            return 0;
        }
        if (argc == 3 && !std::strcmp(argv[1], "--icon-xpm")) {
            write_icon_xpm(argv[2]);
            return 0;
        }
        // A lone argument starting with '-' counts as a mistyped option, so no directory of that
        // name is made.
        if (argc != 2 || argv[1][0] == '-') return usage();
        std::string dir = argv[1];
        for (const char *sub : {"fonts", "graphics/tiles", "graphics/menus", "skyboxes"})
            std::filesystem::create_directories(dir + "/" + sub);
        // FreeType work stays on one thread; the noise-heavy pictures run beside it.
        run_parallel({[&] { gen_tiles(dir); }, [&] { gen_skies(dir); }, [&] { gen_effects(dir); },
                      [&] {
                          // These calls run in order within one job; an exception in one skips
                          // those after it, while the other three jobs still finish.
                          gen_fonts(dir);
                          gen_hud(dir);
                          gen_menus(dir);
                          gen_screens(dir);
                      }});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gen_images: %s\n", e.what());
        return 1;
    }
    return 0;
}
