// Start-up in its fixed order, the configuration files, and shutdown.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <allegro.h>
#include <alleggl.h>
#include <xalleg.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <sys/stat.h>
#include <unistd.h>
#include "shell/startup.h"
#include "lumenta/game_state.h"
#include "lumenta/config_file.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_gl.h"
#include "lumenta/lum_keys.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "lumenta/lum_texture.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_window.h"
#include "menus/menu_assets.h"
#include "shell/command_line.h"
#include "shell/console_commands.h"
#include "shell/folder_notice.h"
#include "shell/please_wait.h"
#include "play/controls.h"
#include "play/focus_pause.h"
#include "play/options.h"
#include "play/timers.h"
#include "world/asset_manifest.h"
#include "world/draw/assets_load.h"
#include "world/jukebox.h"
#include "world/sound.h"

bool is_debug_switch(int argc, char **argv)
{
    return argc > 1 && argv[1] && std::strcmp(argv[1], "-debugmode") == 0;
}

bool fit_screen_size(int *width, int *height, int max_w, int max_h)
{
    int w = *width, h = *height;
    if (max_w > 0 && w > max_w)
        w = max_w;
    if (max_h > 0 && h > max_h)
        h = max_h;
    if (w < 320)
        w = 320;
    if (h < 240)
        h = 240;
    bool changed = w != *width || h != *height;
    *width = w;
    *height = h;
    return changed;
}

namespace {

// A file named on the command line, as an absolute path, so that it still names the same file
// once the game has moved into its own directory.
void keep_absolute(const char **name)
{
    static char kept[2][LUM_PATH_SIZE];
    static int used = 0;
    if (!*name || !(*name)[0] || (*name)[0] == '/' || used >= 2)
        return;
    char here[LUM_PATH_SIZE];
    if (!getcwd(here, sizeof here))
        return;
    int n = std::snprintf(kept[used], sizeof kept[used], "%s/%s", here, *name);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof kept[used])
        *name = kept[used++];
}

} // namespace

// Finds the data and the player's directories before anything is read. The game is portable,
// reading and writing only its own directory, when its data (graphics/) sits beside the binary,
// as in the build's game directory, or when --portable says the working directory is that
// directory. Otherwise it is installed: the data comes from --data-dir, VORLAN_DATA, the place
// installed relative to the binary, or the place compiled in, and the player's files go to the
// XDG directories, whatever the working directory holds.
void choose_data_places()
{
    static char beside_binary[LUM_PATH_SIZE];
    char exe[LUM_PATH_SIZE - 64]; // room for the way from the binary to the data
    char exe_dir[LUM_PATH_SIZE] = "";
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    beside_binary[0] = '\0';
    if (n > 0) {
        exe[n] = '\0';
        if (char *slash = std::strrchr(exe, '/'))
            *slash = '\0';
        lum_copy(exe_dir, exe[0] ? exe : "/", sizeof exe_dir);
        std::snprintf(beside_binary, sizeof beside_binary, "%s/%s", exe, VORLAN_DATA_FROM_BIN);
    }
    const char *candidates[] = {beside_binary, VORLAN_DATA_DIR, nullptr};
    const char *chosen = command_line.data_dir;
    if (!chosen || !chosen[0])
        chosen = std::getenv("VORLAN_DATA");
    bool portable = command_line.portable;
    if (!portable && !(chosen && chosen[0]) && exe_dir[0]) {
        char probe[LUM_PATH_SIZE];
        struct stat st;
        int k = std::snprintf(probe, sizeof probe, "%s/graphics", exe_dir);
        if (k > 0 && static_cast<std::size_t>(k) < sizeof probe && stat(probe, &st) == 0 &&
            S_ISDIR(st.st_mode)) {
            keep_absolute(&command_line.replay);
            keep_absolute(&command_line.verify_replay);
            if (chdir(exe_dir) != 0)
                std::fprintf(stderr, "vorlan: cannot enter the game's directory \"%s\": %s\n",
                             exe_dir, std::strerror(errno));
            portable = true;
        }
    }
    const LUM_PATH_SETUP setup{"vorlan", "graphics", portable, chosen,
                               beside_binary[0] ? candidates : candidates + 1};
    if (!lum_paths_init(&setup))
        std::fprintf(stderr, "vorlan: no game data in \"%s\" (give its place with --data-dir DIR)\n",
                     portable ? "." : lum_shared_dir());
    // The MIDI synthesiser looks for its instruments (patches.dat) where ALLEGRO points.
    if (lum_paths_installed())
        setenv("ALLEGRO", lum_shared_dir(), 1);
}

namespace {

int choose_driver(int lum_driver)
{
    if (lum_driver == 1)
        return GFX_OPENGL_FULLSCREEN;
    if (lum_driver == 2)
        return GFX_OPENGL_WINDOWED;
    return GFX_OPENGL;
}

// Opens the OpenGL screen. Full screen goes through the window manager where one offers it (a
// window the size of the screen that it shows over everything), else through a mode switch,
// else in a frameless window over the desktop's work area: never larger than the screen. A
// window on X can only have the desktop's colour depth, so when the configured depth is
// refused there, the desktop depth is tried before giving up.
void open_screen(int driver, int width, int height, int depth)
{
    set_color_depth(depth);
    int desktop_w = 0, desktop_h = 0;
    bool desktop_known = get_desktop_resolution(&desktop_w, &desktop_h) == 0 && desktop_w > 0 &&
                         desktop_h > 0;
    if (driver == GFX_OPENGL_FULLSCREEN && desktop_known && lum_wm_offers_fullscreen()) {
        if (set_gfx_mode(GFX_OPENGL_WINDOWED, desktop_w, desktop_h, 0, 0) >= 0) {
            lum_ask_fullscreen();
            lum_print("Full screen through the window manager, %dx%d", desktop_w, desktop_h);
            return;
        }
    }
    if (set_gfx_mode(driver, width, height, 0, 0) >= 0)
        return;
    // A display that cannot switch modes still shows the game, in a window of its own size.
    if (driver == GFX_OPENGL_FULLSCREEN && desktop_known) {
        int x = 0, y = 0, w = desktop_w, h = desktop_h;
        if (lum_work_area(&x, &y, &w, &h)) {
            x = x < 0 || x >= desktop_w ? 0 : x;
            y = y < 0 || y >= desktop_h ? 0 : y;
            w = w > desktop_w - x ? desktop_w - x : w;
            h = h > desktop_h - y ? desktop_h - y : h;
        }
        lum_print("Unable to switch to full screen (%s), using a %dx%d window", allegro_error, w, h);
        driver = GFX_OPENGL_WINDOWED;
        width = w;
        height = h;
        if (set_gfx_mode(driver, width, height, 0, 0) >= 0) {
            lum_place_undecorated(x, y);
            return;
        }
    }
    int desktop = desktop_color_depth();
    if (driver != GFX_OPENGL_FULLSCREEN && desktop > 0 && desktop != depth) {
        lum_print("Colour depth %d refused, trying the desktop's %d", depth, desktop);
        allegro_gl_set(AGL_COLOR_DEPTH, desktop);
        set_color_depth(desktop);
        if (set_gfx_mode(driver, width, height, 0, 0) >= 0) {
            lum_print("Using colour depth %d", desktop);
            return;
        }
    }
    int error_base = 0, event_base = 0;
    if (_xwin.display && !glXQueryExtension(_xwin.display, &error_base, &event_base)) {
        const char *name = std::getenv("DISPLAY");
        lum_critical("Unable to set screenmode !\nThe X display \"%s\" has no OpenGL (GLX).",
                     name ? name : "");
    }
    lum_critical("Unable to set screenmode !\n%s", allegro_error);
}

// A configuration file the game cannot read safely is refused with a log line: the defaults
// are used, as for a missing file.
void use_config_file(const char *path, const char *name)
{
    char problem[64];
    if (lum_set_config_file(path, problem, sizeof problem))
        return;
    lum_print("Configuration file \"%s\" refused (%s), using the defaults", name, problem);
    set_config_data("", 0);
}

void install_sound_card()
{
    lum_print("Installing sound card...");
    char ini[LUM_PATH_SIZE];
    use_config_file(lum_config_path("vorlan.ini", ini, sizeof ini), "vorlan.ini");
    int sounds = command_line.mute ? 0 : get_config_int("sound", "sounds", 1);
    int music = command_line.mute ? 0 : get_config_int("sound", "music", 1);
    // The MIDI synth plays through the digital driver, so music alone still needs it; the
    // effects are then never played.
    sound_effects_on = sounds != 0;
    if (sounds || music) {
        reserve_voices(32, -1);
        set_volume_per_voice(1);
    }
    int digi = sounds || music ? DIGI_AUTODETECT : DIGI_NONE;
    int midi = music ? MIDI_AUTODETECT : MIDI_NONE;
    if (install_sound(digi, midi, nullptr) == 0)
        return;
    // Sound is optional: a machine without a sound device still plays, silently.
    if (digi != DIGI_NONE || midi != MIDI_NONE) {
        lum_print("No sound device could be opened (%s): the game plays without sound.",
                  allegro_error);
        reserve_voices(0, 0);
        if (install_sound(DIGI_NONE, MIDI_NONE, nullptr) == 0)
            return;
    }
    lum_critical("Unable to install sound card!\nError message: %s\nIf you wan't to disable "
                 "sounds or the musics, edit 'vorlan.ini'.", allegro_error);
}

// A signal during start-up ends the program here, through the normal shutdown.
void leave_on_signal()
{
    if (!lum_quit_signal())
        return;
    deinit_game();
    std::exit(0);
}

} // namespace

void init_game(int argc, char **argv)
{
    choose_data_places();
    check_player_folders();
    // The window's class, which desktops match with vorlan.desktop.
    xwin_set_window_name("vorlan", "Vorlan");
    // The GL window needs the X system: on any other system Allegro could fall back to (the
    // Linux console, for root) opening it would crash instead of saying why.
    lum_hold_quit_signals();
    if (install_allegro(SYSTEM_XWINDOWS, &errno, atexit) != 0) {
        // Without a system driver there is no window and no message box: say why and stop.
        const char *display = std::getenv("DISPLAY");
        if (!display || !display[0])
            std::fprintf(stderr, "vorlan: no X display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "vorlan: cannot open the X display \"%s\"\n", display);
        allegro_message("Unable to initialise Allegro!\n%s\n", allegro_error);
        std::exit(-1);
    }
    lum_watch_x_connection();
    lum_install_quit_signals();
    lum_set_quit_point(leave_on_signal);
    set_close_button_callback(lum_press_close_button);

    char ini[LUM_PATH_SIZE];
    char config_problem[64] = "";
    if (!lum_set_config_file(lum_config_path("lumenta.ini", ini, sizeof ini), config_problem,
                             sizeof config_problem))
        set_config_data("", 0);
    int width = get_config_int(nullptr, "lum_screen_w", 640);
    int height = get_config_int(nullptr, "lum_screen_h", 480);
    smooth_skybox = get_config_int(nullptr, "lum_smooth_skybox", 1) != 0;
    // The window chosen in the options screen, when there is one, overrides the engine's; the
    // command line overrides both for this run.
    load_options();
    if (game_options.window_set) {
        width = game_options.width;
        height = game_options.height;
    }
    if (command_line.width > 0) {
        width = command_line.width;
        height = command_line.height;
    }
    // A size beyond the display crashes inside the GL driver, a tiny one is of no use.
    int configured_w = width, configured_h = height, desktop_w = 0, desktop_h = 0;
    get_desktop_resolution(&desktop_w, &desktop_h);
    bool size_fitted = fit_screen_size(&width, &height, desktop_w, desktop_h);

    console_font = new (std::nothrow) lum_font{};
    if (!console_font)
        lum_critical("Unable to create console font!\n");

    console = new (std::nothrow) lum_console(width, height, 0, console_font);
    if (!console)
        lum_critical("Unable to create console font!\n");
    lum_register_console(console);
    console->command_handler = console_command;

    if (is_debug_switch(argc, argv))
        debug_log = true;
    // Read again now that the console hears what was wrong in the file.
    load_options();

    if (config_problem[0])
        lum_notice("Settings file \"lumenta.ini\" refused (%s): the defaults are used and the "
                   "file is left as it is.", config_problem);
    if (size_fitted)
        lum_print("lum_screen_w x lum_screen_h %dx%d cannot be shown, using %dx%d", configured_w,
                  configured_h, width, height);
    lum_print("%s %s", LUM_NAME, LUM_VERSION);
    lum_print("built %s %s", VORLAN_BUILD_DATE, VORLAN_BUILD_TIME);
    lum_print("%s %s", GAME_NAME, GAME_VERSION);
    if (lum_paths_installed())
        lum_print("Data from \"%s\"; settings in \"%s\", levels and records in \"%s\"",
                  lum_shared_dir(), lum_user_config_dir(), lum_user_data_dir());
    lum_print("--- initialising systems ---");
    // A save killed half-way leaves its temporary file behind; the old file is whole.
    for (const char *dir : {".", "levels", "recs", "skip_data", "replays", ""}) {
        char real[LUM_PATH_SIZE];
        const char *where = dir[0] ? lum_write_path(dir, real, sizeof real) : lum_user_config_dir();
        if (!dir[0] && !lum_paths_installed())
            continue; // the settings sit in the working directory, done above
        if (int removed = lum_remove_stale_temporaries(where))
            lum_print("Removed %d unfinished save%s from \"%s\"", removed, removed == 1 ? "" : "s",
                      dir[0] ? dir : where);
    }
    lum_print("Installing AllegroGL...");

    int rendermethod = get_config_int(nullptr, "lum_rendermethod", 1);
    int colordepth = get_config_int(nullptr, "lum_colordepth", 16);
    int driver = choose_driver(get_config_int(nullptr, "lum_driver", 0));
    if (game_options.window_set)
        driver = game_options.fullscreen ? GFX_OPENGL_FULLSCREEN : GFX_OPENGL_WINDOWED;
    if (command_line.screen == SCREEN_FULL)
        driver = GFX_OPENGL_FULLSCREEN;
    else if (command_line.screen == SCREEN_WINDOW)
        driver = GFX_OPENGL_WINDOWED;
    int dither = get_config_int(nullptr, "lum_dither", 1);

    install_allegro_gl();
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_Z_DEPTH, 16);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_RENDERMETHOD, rendermethod);
    allegro_gl_set(AGL_COLOR_DEPTH, colordepth);
    allegro_gl_set(AGL_SUGGEST, AGL_Z_DEPTH | AGL_DOUBLEBUFFER | AGL_RENDERMETHOD);
    allegro_gl_set(AGL_REQUIRE, AGL_COLOR_DEPTH);

    lum_set_window_title("Vorlan -> Loading...");

    lum_print("Setting up OpenGL screen mode...");
    open_screen(driver, width, height, colordepth);
    width = SCREEN_W;
    height = SCREEN_H;
    // The visible window is AllegroGL's, made by the mode set.
    lum_describe_window();
    lum_set_window_title("Vorlan -> Loading...");
    leave_on_signal();
    start_focus_pause();
    apply_frame_cap();

    allegro_gl_use_mipmapping(TRUE);

    lum_print("DISPLAY");
    lum_print(" * Resolution %dx%d, %dbpp", SCREEN_W, SCREEN_H, allegro_gl_get(AGL_COLOR_DEPTH));
    lum_print(" * Renderer: %s (%s)", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
              allegro_gl_get(AGL_RENDERMETHOD) ? "HARDWARE" : "SOFTWARE");
    lum_print(" * Vendor: %s", reinterpret_cast<const char *>(glGetString(GL_VENDOR)));
    lum_print(" * Version: %s", reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    if (debug_log)
        lum_list_extensions();

    text_filter = get_config_int(nullptr, "lum_text_filter", 3);

    lum_print("Installing input devices...");
    install_keyboard();
    install_mouse();
    lum_install_key_filter();
    bool repeats_reported = lum_detect_key_repeat();
    if (debug_log)
        lum_print(repeats_reported ? "Held keys come as repeated presses"
                                   : "Held keys come as release and press pairs");

    lum_print("Installing timer...");
    install_timer();
    set_color_conversion(COLORCONV_TOTAL);
    install_tick_timer(LUM_LOGIC_RATE);
    install_fps_timer();
    start_gamepad();

    lum_init_gl(width, height);

    if (dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    char sheet[LUM_PATH_SIZE];
    please_wait_screen(lum_read_path(asset_file(ASSET_NORMAL_FONT).file, sheet, sizeof sheet));
    leave_on_signal();

    lum_init_math();

    install_sound_card();
    if (game_options.effects_volume < VOLUME_STEPS || game_options.music_volume < VOLUME_STEPS)
        apply_volumes();
    lum_print("--- systems ready ---");
    leave_on_signal();

    lum_print("Searching music...");
    find_music();
    lum_print("Loading textures...");
    load_textures();
    leave_on_signal();
    load_menu_pictures();
    leave_on_signal();
    lum_print("Loading models...");
    load_models();
    leave_on_signal();
    lum_print("Loading sounds...");
    load_sounds();
    leave_on_signal();

    lum_print("Building fonts...");
    lum_build_font(console_font, lum_load_picture(asset_file(ASSET_CONSOLE_FONT).file), 16);
    normal_font = new (std::nothrow) lum_font{};
    if (!normal_font)
        lum_critical("Unable to create console font!\n");
    lum_build_font(normal_font, lum_load_picture(asset_file(ASSET_NORMAL_FONT).file), 16);

    logo_tex = lum_load_picture(asset_file(ASSET_LOGO).file);
    console->background = logo_tex;
    console->set_color(255, 255, 255, 255);

    view_aspect = static_cast<float>(SCREEN_W) / static_cast<float>(SCREEN_H);

    char title[64];
    uszprintf(title, sizeof title, "%s %s", GAME_NAME, GAME_VERSION);
    lum_set_window_title(title);
    leave_on_signal();
    lum_set_quit_point(nullptr); // from here on the loops poll the flag
}

void deinit_game()
{
    unload_models();

    if (normal_font) {
        lum_destroy_font(normal_font);
        delete normal_font;
        normal_font = nullptr;
    }
    delete console;
    console = nullptr;
    lum_registered = nullptr;

    destroy_music();
    unload_sounds();
    allegro_exit();
}
