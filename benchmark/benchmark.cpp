// The game's own benchmark: the time to the first menu frame, then frames per second and the
// slowest frames of the main menu, of every shipped level and of a worst-case level, each
// beside two reference scenes drawn here (clear and flip; a bare grid of the worst case's
// blocks in one display list with the skybox), so that figures are comparable as ratios. The
// key scenes are measured over several rounds, each right after the two references, so that a
// change in the machine's load moves both sides of a ratio alike.
#include "benchmark/benchmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <dlfcn.h>
#include <allegro.h>
#include <alleggl.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif
#include "benchmark/bench_clock.h"
#include "benchmark/logic_bench.h"
#include "lumenta/game_state.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "play/frame.h"
#include "play/options.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "world/camera.h"
#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/assets.h"
#include "world/effects.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/motion.h"
#include "world/player.h"
#include "world/tile_map.h"

namespace {

struct OPTIONS {
    bool quick = false;
    bool startup_only = false;
    int width = 0, height = 0; // 0: as configured
    double seconds = 1.5;      // per measurement
    std::string out = "bench.json";
    std::string levels = "levels";
    std::string worst = "../bench/worst_case.lvl";
    std::string only;          // comma-separated level names; empty: all
    std::string shots;         // a folder for pictures of each level scene; empty: none
    std::string scenes;        // comma-separated scene names to run; empty: all
    int frames = 0;            // a fixed count of measured frames per scene; 0: by seconds
    int rounds = 3;            // rounds of the key scenes, each beside the references
    bool effect_only = false;  // only the scene where effects first appear mid-run
    int as_run_cap = FRAME_CAP_DISPLAY; // the frame cap `citadel, as run` is played at
};

// Frames in one pass of the path every level scene drives round.
const int PATH_FRAMES = 280;
// The scenes measured round after round, each beside the two references.
const char *const key_scene_names[] = {"main menu", "citadel", "e2_08_gauntlet", "worst case"};

// What the preloaded GL counter counts, in its order.
const int GL_COUNT_KINDS = 7;
const char *const gl_count_names[GL_COUNT_KINDS] = {"calls", "state_changes", "binds", "list_calls",
                                                    "primitives", "vertices", "matrix_ops"};

// One measurement of a scene: its frame rate and every frame's time.
struct MEASURED {
    double fps = 0;
    std::vector<double> times; // seconds
    bool counted = false;
    double gl[GL_COUNT_KINDS] = {}; // per frame, when the counter is loaded
};

// A scene over all its rounds: per round its rate and its ratios to the references measured
// right before it, and the frame times of every round together.
struct SCENE {
    std::string name;
    std::vector<double> fps, to_clear, to_bare;
    std::vector<double> times;
    bool counted = false;
    double gl[GL_COUNT_KINDS] = {};
};

// The counter's totals when it is preloaded, else none.
const unsigned long long *gl_counts()
{
    using COUNTS = const unsigned long long *(*)();
    static COUNTS counts = reinterpret_cast<COUNTS>(dlsym(RTLD_DEFAULT, "bench_gl_counts"));
    return counts ? counts() : nullptr;
}

OPTIONS options;
std::vector<SCENE> scenes;
double startup_s = 0, first_visible_s = 0;
long startup_memory_kb = 0;
double menu_loop_cpu = 0, menu_idle_share = 0;
// A level as the game runs it at the default frame cap, with nobody at the keys.
double level_loop_cpu = 0, level_loop_fps = 0;

bool parse(int argc, char **argv)
{
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--quick") {
            options.quick = true;
            options.seconds = 0.4;
        } else if (a == "--startup-only") {
            options.startup_only = true;
        } else if (a == "--size" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
                return false;
        } else if (a == "--seconds" && has_value) {
            options.seconds = std::atof(argv[++i]);
        } else if (a == "--out" && has_value) {
            options.out = argv[++i];
        } else if (a == "--levels" && has_value) {
            options.levels = argv[++i];
        } else if (a == "--worst" && has_value) {
            options.worst = argv[++i];
        } else if (a == "--shots" && has_value) {
            options.shots = argv[++i];
        } else if (a == "--scenes" && has_value) {
            options.scenes = argv[++i];
        } else if (a == "--frames" && has_value) {
            options.frames = std::atoi(argv[++i]);
        } else if (a == "--rounds" && has_value) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--as-run-cap" && has_value) {
            std::string cap = argv[++i];
            options.as_run_cap = cap == "display" ? FRAME_CAP_DISPLAY : cap == "off" ? 0 : std::atoi(cap.c_str());
        } else if (a == "--effects-mid-run") {
            options.effect_only = true;
        } else if (a == "--only" && has_value) {
            options.only = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The run the benchmark plays: the size asked for, in a window, silent, so that a sound
// device, a desktop resolution or the player's saved window changes no figure.
void override_settings()
{
    command_line.screen = SCREEN_WINDOW;
    if (options.width > 0) {
        command_line.width = options.width;
        command_line.height = options.height;
    }
    command_line.mute = true;
    command_line.portable = true; // run in the game's directory
}

bool wanted(const std::string &scene)
{
    return options.scenes.empty() ||
           ("," + options.scenes + ",").find("," + scene + ",") != std::string::npos;
}

double median_of(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile_of(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t k = static_cast<std::size_t>(std::ceil(q * v.size()));
    return v[std::min(k > 0 ? k - 1 : 0, v.size() - 1)];
}

// Scenes measured so far in this process: the first measurement of each warms up over a whole
// pass of its path (every drawing state the path shows has been used once), later ones only
// briefly.
std::vector<std::string> warmed;

// Measures one scene: frames for the given seconds (or the given count) after a warm-up (first
// use of each drawing state compiles code in a software renderer; that is start-up, not frame
// cost). The frame function gets the frame's place on the path. Under callgrind started with
// --instr-atstart=no, only the measured frames are counted, and each scene's count is dumped
// under its name; a counted run warms up on every eighth frame of the pass, and the measured
// frames are the same ones at every run.
template <class FRAME> MEASURED measure(const std::string &name, FRAME frame)
{
    bool first = std::find(warmed.begin(), warmed.end(), name) == warmed.end();
    if (first)
        warmed.push_back(name);
    int n = 0;
    if (options.frames > 0) {
        if (first)
            for (int k = 0; k < PATH_FRAMES; k += 8)
                frame(k);
        for (n = PATH_FRAMES; n < PATH_FRAMES + 10; n++)
            frame(n);
    } else {
        int warm = options.quick ? 10 : first ? PATH_FRAMES : 10;
        for (; n < warm; n++)
            frame(n);
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    MEASURED m;
    unsigned long long gl_before[GL_COUNT_KINDS] = {};
    if (const unsigned long long *c = gl_counts())
        std::copy(c, c + GL_COUNT_KINDS, gl_before);
    double start = bench_now(), last = start;
    while (options.frames > 0 ? static_cast<int>(m.times.size()) < options.frames
                              : last - start < options.seconds || m.times.size() < 5) {
        frame(n++);
        double now = bench_now();
        m.times.push_back(now - last);
        last = now;
    }
    glFinish();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    m.fps = m.times.size() / (last - start);
    if (const unsigned long long *c = gl_counts()) {
        m.counted = true;
        for (int i = 0; i < GL_COUNT_KINDS; i++)
            m.gl[i] = static_cast<double>(c[i] - gl_before[i]) / m.times.size();
    }
    std::printf("  %-24s %8.1f fps  median %6.2f ms  p99 %6.2f ms  longest %6.2f ms  (%d frames)\n",
                name.c_str(), m.fps, median_of(m.times) * 1000, percentile_of(m.times, 0.99) * 1000,
                *std::max_element(m.times.begin(), m.times.end()) * 1000,
                static_cast<int>(m.times.size()));
    std::fflush(stdout);
    return m;
}

SCENE *scene_row(const std::string &name)
{
    for (SCENE &s : scenes)
        if (s.name == name)
            return &s;
    scenes.push_back(SCENE{});
    scenes.back().name = name;
    return &scenes.back();
}

// Files one round's measurement of a scene beside the references measured next to it.
void note(const std::string &name, const MEASURED &m, double clear_fps, double bare_fps)
{
    SCENE *s = scene_row(name);
    s->fps.push_back(m.fps);
    if (clear_fps > 0)
        s->to_clear.push_back(m.fps / clear_fps);
    if (bare_fps > 0)
        s->to_bare.push_back(m.fps / bare_fps);
    s->times.insert(s->times.end(), m.times.begin(), m.times.end());
    if (m.counted) {
        s->counted = true;
        std::copy(m.gl, m.gl + GL_COUNT_KINDS, s->gl);
    }
}

// The fixed path of every level scene: the player driven round a circle over the middle of
// the level with the chase camera behind him, the same frames at every run.
void place_on_path(int frame, float z)
{
    float t = static_cast<float>(frame) * 2.0f * 3.14159265f / 280.0f;
    player.x = 5.0f + 3.0f * std::cos(t);
    player.y = 5.0f + 3.0f * std::sin(t);
    player.z = z;
    player.heading = std::fmod(t * 180.0f / 3.14159265f + 180.0f, 360.0f);
    player.alive = 1;
    player.death_timer = 0;
    player.scale = 1.0f;
    player.lives = 2;
    game_over = false;
    camera_mode = CAMERA_CHASE;
    camera_offset = CAMERA_OFFSET{-player.x, -player.y, -5.0f - player.z};
}

void start_level(const char *path)
{
    bench_start_level(path, true);
}

// Saves the picture drawn so far as a BMP in the shots folder.
void save_shot(const std::string &name)
{
    int w = SCREEN_W, h = SCREEN_H;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    BITMAP *b = create_bitmap_ex(24, w, h);
    if (!b)
        return;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char *p = &rgb[(static_cast<std::size_t>(h - 1 - y) * w + x) * 3];
            putpixel(b, x, y, makecol24(p[0], p[1], p[2]));
        }
    std::string file = options.shots + "/" + name + ".bmp";
    save_bitmap(file.c_str(), b, nullptr);
    destroy_bitmap(b);
}

// Pictures of a level at two points of the path, before any logic step, so that they come
// out the same at every run and can be compared across versions.
void level_shots(const std::string &name, const char *path, bool full_pools)
{
    for (int frame : {0, 90}) {
        start_level(path);
        float z = player.z;
        if (full_pools)
            bench_fill_pools();
        place_on_path(frame, z);
        level_clock = 0;
        // The level frame up to its flip (no banner is up), read from the back buffer.
        glClear(GL_DEPTH_BUFFER_BIT);
        set_camera_projection(player.x, player.y, player.z, camera_follow, true);
        draw_world();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        draw_hud();
        glFinish();
        std::string shot = name + "_" + std::to_string(frame);
        for (char &c : shot)
            if (c == ' ')
                c = '_';
        save_shot(shot);
    }
}

// The logic of one level frame: a counted run (or the scene where effects appear) takes one
// logic step a frame: by the clock, a slow counted frame would take as many steps as the
// machine's load made it late, and the count would follow it.
void level_logic(bool one_step)
{
    if (one_step) {
        game_ticks = 0;
        keep_step_poses();
        play_step();
    } else {
        run_logic_steps([] {
            keep_step_poses();
            play_step();
        });
    }
}

// A level frame as the run draws it with smooth motion, a fixed way between two steps so that
// the counted frames are the same at every run.
void draw_level_frame()
{
    step_blend = 0.5f;
    draw_frame();
    step_blend = 1.0f;
}

MEASURED level_scene(const std::string &name, const char *path, bool full_pools)
{
    if (!options.shots.empty() && std::find(warmed.begin(), warmed.end(), name) == warmed.end())
        level_shots(name, path, full_pools);
    start_level(path);
    float z = player_start[2] = player.z;
    return measure(name, [&](int n) {
        level_logic(options.frames > 0);
        if (full_pools)
            bench_fill_pools();
        place_on_path(n, z);
        draw_level_frame();
    });
}

// `citadel` driven round its path until, a few dozen frames into the measured ones, every kind
// of effect appears at once for the first time in the process: an explosion, sparks of both
// blendings, a poison puddle with its gas and the long-jump glow. Whatever the drawing of an
// effect costs the first time shows up as the scene's longest frame. Run in a process of its
// own, so that no scene before it has drawn an effect.
const int EFFECT_FRAMES = 200;
const int EFFECT_AT = PATH_FRAMES + 40;

MEASURED effect_scene(const char *path)
{
    start_level(path);
    float z = player_start[2] = player.z;
    int saved_frames = options.frames;
    options.frames = EFFECT_FRAMES;
    MEASURED m = measure("effects mid-run", [&](int n) {
        level_logic(true);
        place_on_path(n, z);
        if (n == EFFECT_AT) {
            float x = player.x + 1.0f, y = player.y;
            add_explosion(x, y, z + 0.3f, 0.4f, 5.0f, 1.0f, 1.0f, 1.0f);
            for (int k = 0; k < 20; k++)
                add_particle_heading(static_cast<int>(particle_tex), 0.3f, 255, 128, 0, x, y,
                                     z + 0.7f, k * 18.0f, 0.03f, 0.2f, 40, true);
            add_poison(player.x - 1.0f, y, z);
        }
        if (n >= EFFECT_AT)
            player.longjump = LONGJUMP_CHARGE;
        draw_level_frame();
    });
    options.frames = saved_frames;
    return m;
}

void clear_and_flip(int)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    allegro_gl_flip();
}

// The reference grid: every visible face of the worst case's blocks in world space, one
// texture, one list; lit like a level, under the same camera path, inside the same skybox.
MEASURED bare_grid_scene()
{
    static const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0},
                                        {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    static const float corners[6][4][3] = {
        {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}}, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
        {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}},
    };
    static const float tex[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    start_level(options.worst.c_str());
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++) {
                if (!level_map[x][y][z].solid)
                    continue;
                int mask = map_cell_faces(x, y, z);
                for (int f = 0; f < 6; f++) {
                    if (!(mask & (1 << f)))
                        continue;
                    glNormal3fv(normals[f]);
                    for (int k = 0; k < 4; k++) {
                        glTexCoord2fv(tex[k]);
                        glVertex3f(x + corners[f][k][0], y + corners[f][k][1],
                                   z + corners[f][k][2]);
                    }
                }
            }
    glEnd();
    glEndList();
    GLuint texture = static_cast<GLuint>(tiles[0]);
    float z = player.z;
    MEASURED m = measure("bare grid", [&](int n) {
        place_on_path(n, z);
        glClear(GL_DEPTH_BUFFER_BIT);
        set_camera_projection(player.x, player.y, player.z, false);
        apply_light_colors();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        translate_world();
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCallList(list);
        glFlush();
        allegro_gl_flip();
    });
    glDeleteLists(list, 1);
    return m;
}

MEASURED menu_scene()
{
    add_main_menu_items();
    game_ticks = 0;
    timer_paused = false;
    if (!options.shots.empty() &&
        std::find(warmed.begin(), warmed.end(), "main menu") == warmed.end()) {
        // The software renderer keeps the back buffer as it was shown.
        draw_menu_frame(&main_menu_screen);
        glFinish();
        save_shot("main_menu");
    }
    return measure("main menu", [](int) {
        run_logic_steps([] { menu_logic_step(&main_menu_screen); });
        draw_menu_frame(&main_menu_screen);
    });
}

// The main menu's run, counted down in hundredths of a second, and the clocks at two marks:
// when its first seconds are over and when it has counted as idle for a while.
volatile int menu_loop_ticks_left = 0;
volatile int menu_opened_mark = 0, menu_idle_mark = 0;
volatile double menu_opened_wall = 0, menu_opened_cpu = 0, menu_idle_wall = 0, menu_idle_cpu = 0;

void stop_menu_loop()
{
    if (menu_loop_ticks_left == menu_opened_mark) {
        menu_opened_wall = bench_now();
        menu_opened_cpu = process_cpu_seconds();
    }
    if (menu_loop_ticks_left == menu_idle_mark) {
        menu_idle_wall = bench_now();
        menu_idle_cpu = process_cpu_seconds();
    }
    if (menu_loop_ticks_left > 0 && --menu_loop_ticks_left == 0)
        menu_done = true;
}
END_OF_FUNCTION(stop_menu_loop)

// The processor share of the main menu as the game runs it, with nobody at the keyboard: over
// its first two seconds, and over four seconds once it counts as idle (after three).
void menu_loop_share()
{
    add_main_menu_items();
    const int opened = options.quick ? 50 : 200, idle_from = options.quick ? 50 : 350,
              idle = options.quick ? 50 : 400;
    LOCK_FUNCTION(stop_menu_loop);
    LOCK_VARIABLE(menu_loop_ticks_left);
    LOCK_VARIABLE(menu_opened_mark);
    LOCK_VARIABLE(menu_idle_mark);
    LOCK_VARIABLE(menu_opened_wall);
    LOCK_VARIABLE(menu_opened_cpu);
    LOCK_VARIABLE(menu_idle_wall);
    LOCK_VARIABLE(menu_idle_cpu);
    menu_loop_ticks_left = idle_from + idle;
    menu_opened_mark = idle_from + idle - opened;
    menu_idle_mark = idle;
    double wall = bench_now(), cpu = process_cpu_seconds();
    install_int(stop_menu_loop, 10);
    run_menu_screen(&main_menu_screen);
    remove_int(stop_menu_loop);
    menu_loop_cpu = (menu_opened_cpu - cpu) / (menu_opened_wall - wall);
    menu_idle_share = (process_cpu_seconds() - menu_idle_cpu) / (bench_now() - menu_idle_wall);
    std::printf("  %-24s %8.0f %% of a core as opened, %.0f %% idle\n", "main menu, as run",
                menu_loop_cpu * 100.0, menu_idle_share * 100.0);
}

volatile int level_loop_ticks_left = 0;

void stop_level_loop()
{
    if (level_loop_ticks_left > 0 && --level_loop_ticks_left == 0)
        leave_level_run();
}
END_OF_FUNCTION(stop_level_loop)

// The processor share and frame rate of `citadel` as the game plays it at the default frame cap
// (fitted to the display; `--as-run-cap` plays it at another), with smooth motion on and nobody
// at the keys: the enemies patrol and the goodies spin.
void level_loop_share()
{
    const GAME_OPTIONS saved = game_options;
    game_options.frame_cap = options.as_run_cap;
    game_options.smooth_motion = true;
    game_options.pause_unfocused = false;
    apply_frame_cap();
    RUN_START start;
    std::string path = options.levels + "/citadel.lvl";
    start.level = path.c_str();
    start.purpose = RUN_BENCHMARK;
    start.window = true;
    start.seed = 1;
    double seconds = options.quick ? 0.5 : 4.0;
    LOCK_FUNCTION(stop_level_loop);
    LOCK_VARIABLE(level_loop_ticks_left);
    level_loop_ticks_left = static_cast<int>(seconds * 100);
    install_int(stop_level_loop, 10);
    long frames = frames_shown;
    double wall = bench_now(), cpu = process_cpu_seconds();
    play_level(start);
    double elapsed = bench_now() - wall;
    level_loop_cpu = (process_cpu_seconds() - cpu) / elapsed;
    level_loop_fps = (frames_shown - frames) / elapsed;
    remove_int(stop_level_loop);
    game_options = saved;
    apply_frame_cap();
    std::printf("  %-24s %8.0f %% of a core, %.1f fps\n", "citadel, as run", level_loop_cpu * 100.0,
                level_loop_fps);
}

std::vector<std::string> shipped_levels()
{
    std::vector<std::string> names;
    if (DIR *d = opendir(options.levels.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".lvl") == 0)
                names.push_back(n.substr(0, n.size() - 4));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    if (!options.only.empty()) {
        std::string list = "," + options.only + ",";
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string &n) {
                                       return list.find("," + n + ",") == std::string::npos;
                                   }),
                    names.end());
    }
    return names;
}

// A key scene by its name, measured once (a level, the worst case, the menu).
MEASURED key_scene(const std::string &name)
{
    if (name == "main menu")
        return menu_scene();
    if (name == "worst case")
        return level_scene(name, options.worst.c_str(), true);
    return level_scene(name, (options.levels + "/" + name + ".lvl").c_str(), false);
}

bool is_key_scene(const std::string &name)
{
    for (const char *k : key_scene_names)
        if (name == k)
            return true;
    return false;
}

bool level_exists(const std::string &name)
{
    for (const std::string &n : shipped_levels())
        if (n == name)
            return true;
    return false;
}

// Every scene asked for: each round, each key scene right after a clear and flip and a bare
// grid of its own; then the other levels once each, right after a bare grid.
void run_scenes()
{
    std::vector<std::string> keys;
    for (const char *k : key_scene_names)
        if (wanted(k) && (k == std::string("main menu") || k == std::string("worst case") ||
                          level_exists(k)))
            keys.push_back(k);
    bool refs = wanted("clear and flip") || wanted("bare grid");
    int rounds = options.quick || options.frames > 0 ? 1 : options.rounds;
    for (int r = 0; r < rounds; r++) {
        std::printf(" round %d of %d\n", r + 1, rounds);
        if (keys.empty() && refs) {
            MEASURED c = wanted("clear and flip") ? measure("clear and flip", clear_and_flip) : MEASURED{};
            MEASURED b = wanted("bare grid") ? bare_grid_scene() : MEASURED{};
            if (wanted("clear and flip"))
                note("clear and flip", c, c.fps, b.fps);
            if (wanted("bare grid"))
                note("bare grid", b, c.fps, b.fps);
        }
        // A counted run counts the references once: their instructions do not follow the load.
        MEASURED c, b;
        for (std::size_t i = 0; i < keys.size(); i++) {
            if (i == 0 || options.frames == 0) {
                c = wanted("clear and flip") ? measure("clear and flip", clear_and_flip) : MEASURED{};
                b = wanted("bare grid") ? bare_grid_scene() : MEASURED{};
                if (wanted("clear and flip"))
                    note("clear and flip", c, c.fps, b.fps);
                if (wanted("bare grid"))
                    note("bare grid", b, c.fps, b.fps);
            }
            note(keys[i], key_scene(keys[i]), c.fps, b.fps);
        }
    }
    if (wanted("main menu, as run"))
        menu_loop_share();
    if (wanted("citadel, as run") && level_exists("citadel"))
        level_loop_share();
    for (const std::string &name : shipped_levels()) {
        if (!wanted(name) || is_key_scene(name))
            continue;
        MEASURED b = wanted("bare grid") ? bare_grid_scene() : MEASURED{};
        if (wanted("bare grid"))
            note("bare grid", b, 0, b.fps);
        note(name, level_scene(name, (options.levels + "/" + name + ".lvl").c_str(), false), 0,
             b.fps);
    }
}

// The rounds' median and both ends, as JSON fields named after `key`.
void write_spread(FILE *f, const char *key, const std::vector<double> &v)
{
    if (v.empty())
        return;
    std::fprintf(f, ", \"%s\": %.3f, \"%s_min\": %.3f, \"%s_max\": %.3f", key, median_of(v),
                 key, *std::min_element(v.begin(), v.end()), key,
                 *std::max_element(v.begin(), v.end()));
}

void write_results()
{
    FILE *f = std::fopen(options.out.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "benchmark: cannot write %s\n", options.out.c_str());
        return;
    }
    std::fprintf(f, "{\n  \"size\": \"%dx%d\",\n  \"startup_s\": %.4f,\n", SCREEN_W, SCREEN_H,
                 startup_s);
    std::fprintf(f, "  \"first_visible_s\": %.4f,\n  \"startup_peak_memory_kb\": %ld,\n",
                 first_visible_s, startup_memory_kb);
    std::fprintf(f, "  \"peak_memory_kb\": %ld,\n  \"menu_loop_cpu_share\": %.3f,\n",
                 peak_memory_kb(), menu_loop_cpu);
    std::fprintf(f, "  \"menu_idle_cpu_share\": %.3f,\n", menu_idle_share);
    std::fprintf(f, "  \"level_loop_cpu_share\": %.3f,\n  \"level_loop_fps\": %.2f,\n",
                 level_loop_cpu, level_loop_fps);
    std::fprintf(f, "  \"scenes\": [");
    for (std::size_t i = 0; i < scenes.size(); i++) {
        const SCENE &s = scenes[i];
        double median_ms = median_of(s.times) * 1000;
        double p99_ms = percentile_of(s.times, 0.99) * 1000;
        double max_ms = s.times.empty() ? 0 : *std::max_element(s.times.begin(), s.times.end()) * 1000;
        std::fprintf(f, "%s\n    {\"name\": \"%s\", \"rounds\": %d", i ? "," : "", s.name.c_str(),
                     static_cast<int>(s.fps.size()));
        write_spread(f, "fps", s.fps);
        std::fprintf(f, ", \"frames\": %d, \"median_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f",
                     static_cast<int>(s.times.size()), median_ms, p99_ms, max_ms);
        std::fprintf(f, ", \"p99_to_median\": %.3f, \"max_to_median\": %.3f",
                     median_ms > 0 ? p99_ms / median_ms : 0.0, median_ms > 0 ? max_ms / median_ms : 0.0);
        write_spread(f, "to_clear", s.to_clear);
        write_spread(f, "to_bare_grid", s.to_bare);
        if (s.counted) {
            std::fprintf(f, ", \"gl_per_frame\": {");
            for (int k = 0; k < GL_COUNT_KINDS; k++)
                std::fprintf(f, "%s\"%s\": %.1f", k ? ", " : "", gl_count_names[k], s.gl[k]);
            std::fprintf(f, "}");
        }
        std::fprintf(f, "}");
    }
    std::fprintf(f, "\n  ]\n}\n");
    std::fclose(f);

    std::printf("\n%-26s %9s %9s %9s %9s\n", "scene", "fps", "p99 ms", "/clear", "/bare");
    for (const SCENE &s : scenes)
        std::printf("%-26s %9.1f %9.2f %9.3f %9.3f\n", s.name.c_str(), median_of(s.fps),
                    percentile_of(s.times, 0.99) * 1000, median_of(s.to_clear), median_of(s.to_bare));
    std::printf("written to %s\n", options.out.c_str());
}

} // namespace

bool is_benchmark_switch(int argc, char **argv)
{
    return argc > 1 && argv[1] && std::strcmp(argv[1], "--benchmark") == 0;
}

int run_benchmark(int argc, char **argv)
{
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: vorlan --benchmark [--quick] [--size WxH] [--seconds S] "
                             "[--out FILE] [--levels DIR] [--worst FILE] [--startup-only] "
                             "[--only LEVEL,...] [--scenes SCENE,...] [--frames N] "
                             "[--rounds N] [--effects-mid-run] [--as-run-cap display|off|FPS] "
                             "[--shots DIR]\n");
        return 2;
    }
    override_settings();
    init_game(argc, argv);
    // Frames are measured as fast as they come: no swap interval waits for the display.
    game_options.frame_cap = 0;
    apply_frame_cap();
    // The first menu frame, as the game's main menu opens it.
    add_main_menu_items();
    draw_menu_frame(&main_menu_screen);
    glFinish();
    startup_s = seconds_since_process_start();
    startup_memory_kb = peak_memory_kb();
    first_visible_s = first_frame_shown > 0 ? first_frame_shown - process_start_boottime() : startup_s;
    std::printf("%dx%d: start-up to the first menu frame %.3f s (something on screen at %.3f s), "
                "peak memory %ld kB\n",
                SCREEN_W, SCREEN_H, startup_s, first_visible_s, startup_memory_kb);
    if (options.effect_only)
        note("effects mid-run", effect_scene((options.levels + "/citadel.lvl").c_str()), 0, 0);
    else if (!options.startup_only)
        run_scenes();
    write_results();
    deinit_game();
    return 0;
}
