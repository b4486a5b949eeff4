// Episodes: the levels of an episode file played in order with the player's lives carried over.
#include <allegro.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "menus/episode.h"
#include "menus/episode_hooks.h"
#include "world/level.h"
#include "world/player.h"
#include "lumenta/lum_console.h"
#include "lumenta/config_file.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "menus/screens.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "world/assets.h"

#define EPISODE_MAX_LIVES 5
#define EPISODE_DEFAULT_LIVES 2
#define LEVEL_PATH_SIZE 512

void (*episode_play_level)(const RUN_START &start) = play_level;
void (*episode_end_hook)() = episode_end_screen;

namespace {

// The episode file being played: a level line naming it again must not load it as a level.
struct stat playing_episode;
bool episode_known = false;

bool regular_file(const char *path)
{
    struct stat st;
    char real[LUM_PATH_SIZE];
    return path[0] != '\0' && stat(lum_read_path(path, real, sizeof real), &st) == 0 &&
           S_ISREG(st.st_mode);
}

} // namespace

int episode_start_lives(int lifes)
{
    // A negative count would make the first death end the episode at once with odd numbers on
    // the HUD; it is read as no spare lives.
    if (lifes > EPISODE_MAX_LIVES)
        return EPISODE_MAX_LIVES;
    if (lifes < 0)
        return 0;
    return lifes;
}

bool episode_level_path(int n, char *out, int size)
{
    char key[32];
    std::snprintf(key, sizeof key, "level_%d", n);
    const char *value = get_config_string("levels", key, "");
    if (!value || value[0] == '\0')
        return false;
    if (std::strlen(value) >= static_cast<size_t>(size)) {
        lum_print("Episode level %s is too long a path, the episode ends here.", key);
        return false;
    }
    // Episode files may separate with '\\' and name files in any letter case: a name that is
    // not there as written is looked for case-blind, in each place a relative name is read from
    // (the player's data first).
    std::string path(value);
    std::replace(path.begin(), path.end(), '\\', '/');
    lum_copy(out, path.c_str(), static_cast<size_t>(size));
    struct stat st;
    char real[LUM_PATH_SIZE];
    if (stat(lum_read_path(out, real, sizeof real), &st) != 0) {
        const std::string roots[] = {path[0] == '/' ? "" : lum_user_data_dir(),
                                     path[0] == '/' ? "" : lum_shared_dir()};
        bool found = false;
        for (const std::string &root : roots) {
            std::string asked = root.empty() ? path : root + "/" + path;
            if (!found && lum_find_path(asked.c_str(), out, static_cast<size_t>(size)))
                found = true;
        }
        if (!found) {
            lum_print("Episode level %d \"%s\" not found, the episode ends here.", n, value);
            return false;
        }
    }
    // Only a real file other than the episode itself is a level; anything else ends the
    // episode with a line in the log.
    if (stat(lum_read_path(out, real, sizeof real), &st) != 0 || !S_ISREG(st.st_mode)) {
        lum_print("Episode level %s (%s) is not a level file, the episode ends here.", key,
                  lum_file_name_part(out));
        return false;
    }
    if (episode_known && st.st_dev == playing_episode.st_dev &&
        st.st_ino == playing_episode.st_ino) {
        lum_print("Episode level %s names the episode file itself, the episode ends here.", key);
        return false;
    }
    return true;
}

void play_episode(const char *path)
{
    if (debug_log)
        lum_print("Starting episode %s...", lum_file_name_part(path));
    if (!regular_file(path))
        lum_critical("Unable to find episode \"%s\"!", lum_file_name_part(path));

    // An episode file that is not plain text would hang Allegro's reader: it is refused and
    // the player is back in the menu.
    push_config_state();
    char real[LUM_PATH_SIZE];
    lum_read_path(path, real, sizeof real);
    char problem[64];
    if (!lum_set_config_file(real, problem, sizeof problem)) {
        pop_config_state();
        lum_print("Episode \"%s\" refused (%s).", lum_file_name_part(path), problem);
        return;
    }
    episode_known = stat(real, &playing_episode) == 0;
    int lives = episode_start_lives(get_config_int("global", "lifes", EPISODE_DEFAULT_LIVES));
    user_quit = false;

    // A game over left from an earlier run must not hide this episode's end.
    game_over = false;

    char level_path[LEVEL_PATH_SIZE];
    for (int n = 1;; n++) {
        bool last = !episode_level_path(n, level_path, sizeof level_path);
        if (!last) {
            RUN_START start;
            start.level = level_path;
            start.lives = lives;
            start.free_play = free_play;
            start.in_episode = true;
            episode_play_level(start);
            lives = player.lives; // the next level starts afresh with the lives this one left
        }
        if (game_over || user_quit || lum_leaving())
            last = true;
        lum_clear_keyboard();
        if (last)
            break;
    }
    pop_config_state();
    episode_known = false;

    if (!user_quit && !game_over && !lum_leaving())
        episode_end_hook();
}
