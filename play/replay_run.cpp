// Replays in a level run: the recorder around the world step, the ghost, splits, watching, and
// the headless re-simulation.
#include "play/replay_run.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <allegro.h>
#include "play/controls.h"
#include "play/records.h"
#include "play/run_start.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/player.h"

namespace {

const int SPLIT_STEPS = 2 * LUM_LOGIC_RATE;  // two seconds

REPLAY recording;     // this run
REPLAY best;          // the level's best run: ghost and splits
REPLAY watched;       // the run being played back
REPLAY author;        // the level's author run (its time)
bool recording_on = false;
bool have_best = false;
bool have_author = false;
bool watching = false;
bool watching_from_banner = false; // R on the get-ready banner: back to a fresh run afterwards
bool watching_author = false;      // the run watched is the level's author run
int watch_pos = 0;
bool ghost_on = true;
lum_latch g_latch, r_latch;
char split[16];
bool split_ahead = false;
int split_timer = 0;

// What the recorder and the verifier both follow through the steps of a run.
struct RUN_TRACK {
    // The values after the previous step; track_step finds fruit taken and lives lost by comparing
    // them with the world's current ones.
    int fruit_left;
    bool alive;
};

RUN_TRACK track_start()
{
    return RUN_TRACK{fruit_left, player.alive != 0};
}

// Notes what the step just played changed in r: the pose, fruit taken, a life lost, the end.
// Returns the number of fruit taken in the step.
int track_step(RUN_TRACK *t, REPLAY *r, unsigned char bits)
{
    int taken = 0;
    if (r->steps < REPLAY_MAX_STEPS) {
        r->keys[r->steps] = bits;
        r->poses[r->steps] = replay_pose(player.x, player.y, player.z, player.heading);
    }
    // Counts on past the limit while the arrays stop filling. The excess is how finish_recording
    // knows that the run is too long to keep.
    r->steps++;
    // Runs once per fruit, so two taken in one step get two entries with the same step number.
    while (t->fruit_left > fruit_left && r->fruit_count < REPLAY_MAX_FRUIT) {
        r->fruit_steps[r->fruit_count++] = r->steps;
        t->fruit_left--;
        ++taken;
    }
    // Brings the count level again when the fruit list was full or fruit_left went up.
    t->fruit_left = fruit_left;
    bool alive = player.alive != 0;
    // Only the change from alive to dead counts, so the steps spent dead do not add further
    // losses.
    if (t->alive && !alive)
        r->lives_lost++;
    t->alive = alive;
    if (level_finished)
        r->outcome = REPLAY_FINISHED;
    else if (game_over)
        r->outcome = REPLAY_GAME_OVER;
    return taken;
}

void show_split(int steps, int best_steps)
{
    int d = steps - best_steps;
    int a = d < 0 ? -d : d;
    int hundredths = (a * 100 + LUM_LOGIC_RATE / 2) / LUM_LOGIC_RATE;
    std::snprintf(split, sizeof split, "%c%d.%02d", d < 0 ? '-' : '+', hundredths / 100,
                  hundredths % 100);
    split_ahead = d < 0;
    split_timer = SPLIT_STEPS;
}

// A file the game names relatively, where it is read from: the player's copy or the shipped one.
const char *read_place(const char *name, char *out, std::size_t size)
{
    return lum_read_path(name, out, size);
}

void save_run(bool as_best)
{
    char file[1024], name[LUM_PATH_SIZE];
    replay_file_name(file, sizeof file, recording.level);
    // The player's own folder: made on the way when installed; beside recs/ when portable.
    lum_write_path(file, name, sizeof name);
    if (!lum_paths_installed() && ::mkdir("replays", 0755) != 0 && errno != EEXIST)
        lum_print("Unable to create the folder \"replays\"");
    char why[200] = "";
    if (!store_replay(name, "last", recording, why, sizeof why) ||
        (as_best && !store_replay(name, "best", recording, why, sizeof why)))
        lum_notice("Unable to save the replay to \"%s\": %s", name, why);
}

// The run's end as the recorder sees it: the files, the finish split.
void finish_recording()
{
    recording_on = false;
    if (recording.steps > REPLAY_MAX_STEPS)
        return; // too long to keep
    recording.finish_minutes = clock_minutes_of(recording.steps);
    recording.finish_seconds = clock_seconds_of(recording.steps);
    // The best replay is the run that holds the record, and only that run.
    bool made_record = recording.outcome == REPLAY_FINISHED && record_entry;
    if (recording.outcome == REPLAY_FINISHED && have_best)
        show_split(recording.steps, best.steps);
    save_run(made_record);
}

// The level file a replay names, checked against the recorded checksum.
const char *check_level_of(const REPLAY &r)
{
    // The name comes from a file, so it is checked before it is used to open anything.
    if (!replay_level_name_ok(r.level))
        return "names no plain level path";
    std::uint32_t crc = 0;
    char real[LUM_PATH_SIZE];
    if (!file_crc32(read_place(r.level, real, sizeof real), &crc))
        return "names a level that cannot be read";
    if (crc != r.level_crc)
        return "was recorded on another version of the level";
    return nullptr;
}

// After watching from the banner the player's own run starts again exactly as it first did.
void restart_fresh_run()
{
    RUN_START again = last_played_start();
    start_run(again);
}

} // namespace

bool replay_watching()
{
    return watching;
}

void start_run_replay(const RUN_START &s)
{
    watching = s.purpose == RUN_WATCH && s.watch;
    watching_from_banner = watching && s.back_to_play;
    watching_author = false;
    if (watching && s.watch != &watched)
        watched = *s.watch;
    watch_pos = 0;
    recording.seed = s.seed;
    split_timer = 0;
    split[0] = '\0';
    g_latch = r_latch = lum_latch{};

    lum_copy(recording.level, current_level_path, sizeof recording.level);
    recording.level_crc = 0;
    char real[LUM_PATH_SIZE];
    file_crc32(read_place(recording.level, real, sizeof real), &recording.level_crc);
    recording.outcome = REPLAY_UNFINISHED;
    recording.start_lives = player.lives;
    recording.free_play = free_play;
    recording.lives_lost = 0;
    recording.steps = 0;
    recording.fruit_count = 0;
    recording.finish_minutes = recording.finish_seconds = 0;
    // Only a player's own run is kept; test-play, watching and the benchmark leave no file.
    recording_on = s.purpose == RUN_PLAY && replay_level_name_ok(recording.level);
    have_best = have_author = false;
    if (!s.window)
        return;

    char name[1024];
    replay_file_name(name, sizeof name, current_level_path);
    const char *why = read_replay_file(read_place(name, real, sizeof real), "best", &best);
    // A best run there but unreadable: the copy kept before the last store stands in.
    struct stat there;
    if (why && stat(real, &there) == 0) {
        char bak[LUM_PATH_SIZE + 8];
        std::snprintf(bak, sizeof bak, "%s.bak", real);
        if (read_replay_file(bak, "best", &best) == nullptr) {
            lum_notice("Replay %s %s: its best run comes from %s.", lum_file_name_part(real), why,
                       lum_file_name_part(bak));
            why = nullptr;
        }
    }
    have_best = why == nullptr && best.level_crc == recording.level_crc &&
                best.outcome == REPLAY_FINISHED;
    author_file_name(name, sizeof name, current_level_path);
    have_author = read_replay_file(read_place(name, real, sizeof real), nullptr, &author) == nullptr &&
                  author.level_crc == recording.level_crc && author.outcome == REPLAY_FINISHED;
}

void run_clock_step(const PLAY_INPUT &live, bool world_free)
{
    unsigned char bits;
    if (watching) {
        // The watched run's own steps drive its clock; the console holds both.
        if (!world_free)
            return;
        bool left = watch_pos < watched.steps;
        bits = left ? watched.keys[watch_pos] : 0;
        watch_pos++;
        if (!left) {
            // Past its end the world goes on without keys (a fall finishing), the clock not.
            play_world(PLAY_INPUT{});
            return;
        }
    } else {
        bits = world_free ? replay_key_bits(live) : static_cast<unsigned char>(REPLAY_HOLD);
    }
    level_clock++;
    static RUN_TRACK track;
    if (recording.steps == 0)
        track = track_start();
    bool was_over = game_over;
    if (!(bits & REPLAY_HOLD))
        play_world(replay_input(bits));
    int taken = track_step(&track, &recording, bits);
    // A watched run is not compared with the best: it may be the best itself.
    if (taken > 0 && have_best && !watching && !level_finished &&
        recording.fruit_count <= best.fruit_count)
        show_split(level_clock, best.fruit_steps[recording.fruit_count - 1]);
    if (recording_on && (level_finished || (game_over && !was_over)))
        finish_recording();
}

bool replay_keys()
{
    if (split_timer > 0)
        split_timer--;
    // Letters typed as initials or into the console are not commands.
    bool typing = record_entry || (console && console->open);
    if (lum_latch_fires(&g_latch, key[KEY_G] != 0 && !typing))
        ghost_on = !ghost_on;
    // Only from a player's own banner: the editor's test-play has no run to go back to.
    if (get_ready && (have_best || have_author) && !watching && !typing &&
        run_purpose() == RUN_PLAY &&
        lum_latch_fires(&r_latch, key[KEY_R] != 0)) {
        // With no best run of their own, the player watches how the author did it.
        static REPLAY shown;  // best is reloaded by the start, so the watched run is a copy
        shown = have_best ? best : author;
        bool of_author = !have_best;
        RUN_START watch = last_played_start();
        watch.purpose = RUN_WATCH;
        watch.watch = &shown;
        watch.back_to_play = true;
        start_run(watch);
        watching_author = of_author;
        clear_play_input();
        return true;
    }
    if (!key[KEY_R])
        r_latch.held = false;
    if (!watching)
        return false;
    bool ended = level_finished || game_over || watch_pos >= watched.steps + 2 * LUM_LOGIC_RATE;
    if (action_held(ACTION_QUIT) || (ended && action_held(ACTION_START))) {
        clear_play_input();
        if (watching_from_banner) {
            restart_fresh_run();
        } else {
            watching = false;
            leave_level_run();
        }
        return true;
    }
    return false;
}

int play_replay_file(const char *path)
{
    const char *why = read_replay_file(path, nullptr, &watched);
    if (!why)
        why = check_level_of(watched);
    if (why) {
        std::fprintf(stderr, "%s: the replay %s\n", path, why);
        lum_print("The replay \"%s\" %s", get_filename(path), why);
        return 2;
    }
    char level[REPLAY_NAME_SIZE];
    lum_copy(level, watched.level, sizeof level);
    RUN_START watch;
    watch.level = level;
    watch.purpose = RUN_WATCH;
    watch.watch = &watched;
    play_level(watch);
    watching = false;
    return 0;
}

void simulate_run(const char *level, std::uint32_t seed, int lives, bool free,
                  const unsigned char *keys, int count, REPLAY *sim)
{
    *sim = REPLAY{};
    lum_copy(sim->level, level, sizeof sim->level);
    sim->seed = seed;
    char real[LUM_PATH_SIZE];
    file_crc32(read_place(level, real, sizeof real), &sim->level_crc);
    sim->start_lives = lives;
    sim->free_play = free;
    char path[REPLAY_NAME_SIZE];
    lum_copy(path, level, sizeof path);
    start_run(headless_start(path, seed, lives, free));

    RUN_TRACK t = track_start();
    for (int i = 0; i < count && i < REPLAY_MAX_STEPS && sim->outcome == REPLAY_UNFINISHED; ++i) {
        level_clock++;
        if (!(keys[i] & REPLAY_HOLD))
            play_world(replay_input(keys[i]));
        track_step(&t, sim, keys[i]);
    }
    sim->finish_minutes = clock_minutes_of(sim->steps);
    sim->finish_seconds = clock_seconds_of(sim->steps);
}

namespace {

// The first step (1-based) at which the re-simulation leaves the recording, and what differs
// there; 0 when it reproduces it. The path is compared pose by pose, then the step of each fruit,
// then the length and the finish time.
int first_difference(const REPLAY &sim, const REPLAY &r, const char **what)
{
    int at = 0;
    auto note = [&at, what](int step, const char *name) {
        if (step > 0 && (at == 0 || step < at)) {
            at = step;
            *what = name;
        }
    };
    for (int i = 0; i < sim.steps && i < r.steps; ++i) {
        const REPLAY_POSE &a = sim.poses[i], &b = r.poses[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z || a.heading != b.heading) {
            note(i + 1, "its path");
            break;
        }
    }
    int fruit = sim.fruit_count > r.fruit_count ? sim.fruit_count : r.fruit_count;
    for (int n = 0; n < fruit; ++n) {
        int a = n < sim.fruit_count ? sim.fruit_steps[n] : 0;
        int b = n < r.fruit_count ? r.fruit_steps[n] : 0;
        if (a != b) {
            note(a == 0 ? b : b == 0 ? a : (a < b ? a : b), "a fruit");
            break;
        }
    }
    int shorter = sim.steps < r.steps ? sim.steps : r.steps;
    if (sim.steps != r.steps)
        note(shorter + 1, "its length");
    if (sim.finish_minutes != r.finish_minutes || sim.finish_seconds != r.finish_seconds)
        note(shorter > 0 ? shorter : 1, "its finish time");
    return at;
}

bool all_poses_zero(const REPLAY &r)
{
    for (int i = 0; i < r.steps; ++i)
        if (r.poses[i].x || r.poses[i].y || r.poses[i].z || r.poses[i].heading)
            return false;
    return true;
}

} // namespace

int verify_replay(const REPLAY &r, char *line, int size)
{
    if (const char *why = check_level_of(r)) {
        std::snprintf(line, size, "%s: the replay %s", r.level, why);
        return 2;
    }
    static REPLAY sim;
    simulate_run(r.level, r.seed, r.start_lives, r.free_play, r.keys, r.steps, &sim);
    const char *what = "";
    int diverged = first_difference(sim, r, &what);

    char time[32];
    steps_text(time, sizeof time, sim.steps);
    const char *outcome = sim.outcome == REPLAY_FINISHED   ? "finished"
                          : sim.outcome == REPLAY_GAME_OVER ? "game over"
                                                            : "unfinished";
    char lives[32];
    if (sim.lives_lost == 0)
        std::snprintf(lives, sizeof lives, "no life lost");
    else
        std::snprintf(lives, sizeof lives, "%d li%s lost", sim.lives_lost,
                      sim.lives_lost == 1 ? "fe" : "ves");
    int n = std::snprintf(line, size, "%s: %s %s (%d steps), %d fruit, %s", r.level, outcome, time,
                          sim.steps, sim.fruit_count, lives);
    bool same = diverged == 0 && sim.outcome == r.outcome && sim.fruit_count == r.fruit_count &&
                sim.lives_lost == r.lives_lost;
    // A path of nothing but zeros was never driven: no level starts the player there.
    bool no_path = r.steps > 0 && all_poses_zero(r);
    if (n > 0 && n < size && no_path)
        std::snprintf(line + n, size - n, "; the recording holds no path");
    else if (n > 0 && n < size && diverged > 0)
        std::snprintf(line + n, size - n, "; diverged from the recording at step %d (%s)",
                      diverged, what);
    else if (n > 0 && n < size && !same)
        std::snprintf(line + n, size - n, "; the recording ends differently");
    return same && !no_path ? 0 : 1;
}

namespace {

void verify_fatal(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(2);
}

} // namespace

int verify_replay_file(const char *path)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "Unable to initialise Allegro!\n");
        return 2;
    }
    // Installed before anything is loaded, so that a critical error ends the program with status
    // 2, the same as a refused replay.
    lum_critical_hook = verify_fatal;
    lum_init_math();
    static REPLAY r;
    if (const char *why = read_replay_file(path, nullptr, &r)) {
        std::printf("%s: the replay %s\n", path, why);
        return 2;
    }
    char line[512];
    int status = verify_replay(r, line, sizeof line);
    std::printf("%s\n", line);
    return status;
}

bool ghost_pose(float *x, float *y, float *z, float *heading)
{
    if (!have_best || !ghost_on || watching || best.steps <= 0)
        return false;
    // Where the best run stood at this moment of the level clock.
    int i = level_clock < best.steps ? level_clock - 1 : best.steps - 1;
    if (i < 0)
        i = 0;
    const REPLAY_POSE &p = best.poses[i];
    *x = pose_x(p);
    *y = pose_y(p);
    *z = pose_z(p);
    *heading = pose_heading(p);
    return true;
}

const char *split_text(bool *ahead)
{
    // *ahead is left unset when there is nothing to show. The text returned is a shared buffer
    // that the next split overwrites.
    if (split_timer <= 0)
        return nullptr;
    *ahead = split_ahead;
    return split;
}

const char *watch_offer()
{
    if (run_purpose() != RUN_PLAY)
        return nullptr;
    if (have_best)
        return "R: WATCH BEST RUN";
    return have_author ? "R: WATCH AUTHOR RUN" : nullptr;
}

bool watching_author_run()
{
    return watching && watching_author;
}

int author_steps()
{
    return have_author ? author.steps : 0;
}

void steps_text(char *out, int size, int steps)
{
    int hundredths = (steps * 100 + LUM_LOGIC_RATE / 2) / LUM_LOGIC_RATE;
    std::snprintf(out, size, "%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
}
