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
void (*episode_stopped_hook)(const char *message) = episode_stopped_screen;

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

namespace {

// Whether a level line names a file inside the game's folders: relative, never through "..".
bool stays_inside(const std::string &path)
{
    if (path.empty() || path[0] == '/')
        return false;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(at, end - at, "..") == 0 && end - at == 2)
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

bool episode_level_path(int n, char *out, int size, char *why, int why_size)
{
    char message[600];
    message[0] = '\0';
    auto refuse = [&](const char *format, auto... args) {
        std::snprintf(message, sizeof message, format, args...);
        lum_print("%s", message);
        if (why && why_size > 0)
            lum_copy(why, message, static_cast<size_t>(why_size));
        return false;
    };
    if (why && why_size > 0)
        why[0] = '\0';
    char key[32];
    std::snprintf(key, sizeof key, "level_%d", n);
    const char *value = get_config_string("levels", key, "");
    if (!value || value[0] == '\0')
        return false;
    if (std::strlen(value) >= static_cast<size_t>(size))
        return refuse("Episode level %s is too long a path, the episode ends here.", key);
    // Episode files may separate with '\\' and name files in any letter case: a name that is
    // not there as written is looked for case-blind, in each place a relative name is read from
    // (the player's data first).
    std::string path(value);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Only the game's own folders: a line naming a file anywhere else is refused, as replays
    // naming their level are.
    if (!stays_inside(path))
        return refuse("Episode level %s \"%s\" is outside the game's folders, the episode ends "
                      "here.", key, value);
    lum_copy(out, path.c_str(), static_cast<size_t>(size));
    struct stat st;
    char real[LUM_PATH_SIZE];
    if (stat(lum_read_path(out, real, sizeof real), &st) != 0) {
        const std::string roots[] = {lum_user_data_dir(), lum_shared_dir()};
        bool found = false;
        for (const std::string &root : roots) {
            std::string asked = root.empty() ? path : root + "/" + path;
            if (!found && lum_find_path(asked.c_str(), out, static_cast<size_t>(size)))
                found = true;
        }
        if (!found)
            return refuse("Episode level %d \"%s\" not found, the episode ends here.", n, value);
    }
    // Only a real file other than the episode itself is a level; anything else ends the
    // episode with a line in the log.
    if (stat(lum_read_path(out, real, sizeof real), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse("Episode level %s (%s) is not a level file, the episode ends here.", key,
                      lum_file_name_part(out));
    if (episode_known && st.st_dev == playing_episode.st_dev &&
        st.st_ino == playing_episode.st_ino)
        return refuse("Episode level %s names the episode file itself, the episode ends here.",
                      key);
    // A damaged level ends the episode with the loader's words, not the game.
    if (level_file_refused(out, message, sizeof message)) {
        if (why && why_size > 0)
            lum_copy(why, message, static_cast<size_t>(why_size));
        return false;
    }
    return true;
}

const char *episode_file_problem(const char *path)
{
    static char problem[96];
    char real[LUM_PATH_SIZE];
    lum_read_path(path, real, sizeof real);
    push_config_state();
    const char *answer = nullptr;
    char why[64];
    if (!lum_set_config_file(real, why, sizeof why)) {
        std::snprintf(problem, sizeof problem, "is refused (%s)", why);
        answer = problem;
    }
    else if (!get_config_string("levels", "level_1", "")[0])
        answer = "has no level to play";
    pop_config_state();
    return answer;
}

void play_episode(const char *path)
{
    if (debug_log)
        lum_print("Starting episode %s...", lum_file_name_part(path));
    char message[600];
    if (!regular_file(path)) {
        std::snprintf(message, sizeof message, "Unable to find episode \"%s\"!",
                      lum_file_name_part(path));
        lum_print("%s", message);
        episode_stopped_hook(message);
        return;
    }

    // An episode file that is not plain text would hang Allegro's reader: it is refused and
    // the player is back in the menu.
    push_config_state();
    char real[LUM_PATH_SIZE];
    lum_read_path(path, real, sizeof real);
    char problem[64];
    if (!lum_set_config_file(real, problem, sizeof problem)) {
        pop_config_state();
        std::snprintf(message, sizeof message, "Episode \"%s\" refused (%s).",
                      lum_file_name_part(path), problem);
        lum_print("%s", message);
        episode_stopped_hook(message);
        return;
    }
    episode_known = stat(real, &playing_episode) == 0;
    int lives = episode_start_lives(get_config_int("global", "lifes", EPISODE_DEFAULT_LIVES));
    user_quit = false;

    // A game over left from an earlier run must not hide this episode's end.
    game_over = false;

    // The levels the episode names, for the get-ready banner's "LEVEL 3/10".
    int named = 0;
    for (;;) {
        char key[32];
        std::snprintf(key, sizeof key, "level_%d", named + 1);
        const char *value = get_config_string("levels", key, "");
        if (!value || value[0] == '\0' || named >= 9999)
            break;
        named++;
    }

    char level_path[LEVEL_PATH_SIZE];
    message[0] = '\0';
    int played = 0;
    for (int n = 1;; n++) {
        bool last = !episode_level_path(n, level_path, sizeof level_path, message, sizeof message);
        if (!last) {
            ++played;
            RUN_START start;
            start.level = level_path;
            start.lives = lives;
            start.free_play = free_play;
            start.in_episode = true;
            start.episode_level = n;
            start.episode_levels = named;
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

    if (user_quit || game_over || lum_leaving())
        return;
    // An episode that stopped on a file it could not use, or never had a level to play, says
    // so instead of congratulating.
    if (!message[0] && played == 0)
        std::snprintf(message, sizeof message, "Episode \"%s\" has no level to play.",
                      lum_file_name_part(path));
    if (message[0])
        episode_stopped_hook(message);
    else
        episode_end_hook();
}
