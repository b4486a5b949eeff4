// The player's options and vorlan.ini: reading with defaults, writing in place, volumes.
#include "play/options.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "lumenta/lum_console.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_platform.h"
#include "lumenta/config_file.h"
#include "lumenta/lum_paths.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_pace.h"
#include "lumenta/lum_swap.h"
#include "play/controls.h"

// Holds the player's options in game_options and carries them, with the key table and the pad map,
// to and from the ini file. Reading and writing take different routes. Loading makes the file
// Allegro's current configuration for a while and passes each entry through a small reader that
// falls back to a default. Saving goes round Allegro: the file is read as raw lines, single
// entries are changed in place, and the whole text is written back. The last functions turn stored
// steps and caps into what the mixer and the frame pacing take.
GAME_OPTIONS game_options = default_options();

GAME_OPTIONS default_options()
{
    GAME_OPTIONS o{};
    o.effects_volume = VOLUME_STEPS;
    o.music_volume = VOLUME_STEPS;
    o.frame_cap = FRAME_CAP_DISPLAY;
    o.smooth_motion = true;
    o.pause_unfocused = true;
    o.window_set = false;
    o.fullscreen = false;
    o.width = 640;
    o.height = 480;
    return o;
}

namespace {

// The file name shown in log lines. During load_options it may point into that function's local
// buffer, so it has to be set back before the function returns.
const char *file_label = OPTIONS_FILE;

void complain(const char *section, const char *name, const char *value, const char *used)
{
    lum_print("%s: [%s] %s = \"%s\" is not understood, using %s", file_label, section, name,
              value, used);
}

// An integer entry within [lo, hi]; a missing one is `def` quietly, a bad one `def` with a
// log line.
int read_int(const char *section, const char *name, int def, int lo, int hi)
{
    const char *text = get_config_string(section, name, nullptr);
    if (!text)
        return def;
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // look bad.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // In turn: no digits at all, something left after the number as in "5x", a number too big for
    // long, and one outside the range. A volume of "12" with a range of 0 to 10 is refused, not
    // clamped to 10.
    if (end == text || !end || *end || errno || v < lo || v > hi) {
        char used[16];
        std::snprintf(used, sizeof used, "%d", def);
        complain(section, name, text, used);
        return def;
    }
    return static_cast<int>(v);
}

bool read_switch(const char *section, const char *name, bool def)
{
    // Only 0 and 1 are understood; "yes" or "2" gives the default and a log line.
    return read_int(section, name, def ? 1 : 0, 0, 1) != 0;
}

const char *frame_cap_text(int cap)
{
    switch (cap) {
    case 30: return "30";
    case 60: return "60";
    case 120: return "120";
    case FRAME_CAP_DISPLAY: return "display";
    default: return "off";
    }
}

int read_frame_cap()
{
    const char *text = get_config_string("video", "frame_cap", nullptr);
    if (!text)
        return FRAME_CAP_DISPLAY;
    for (int cap : {0, 30, 60, 120, FRAME_CAP_DISPLAY})
        if (strcasecmp(text, frame_cap_text(cap)) == 0)
            return cap;
    if (std::strcmp(text, "0") == 0)
        return 0;
    // What the display cap was called when it was only the swap interval.
    if (strcasecmp(text, "swap") == 0)
        return FRAME_CAP_DISPLAY;
    complain("video", "frame_cap", text, "display");
    return FRAME_CAP_DISPLAY;
}

// Keys in the table's order; one already taken, reserved or unknown gets its default when that
// is free, else no key. The quit key is never left without one.
void read_keys()
{
    reset_key_bindings();
    int chosen[PLAY_ACTION_COUNT];
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        const PLAY_ACTION_INFO &info = play_action_info(static_cast<PLAY_ACTION>(a));
        const char *text = get_config_string("keys", info.ini_name, nullptr);
        bool none = text && strcasecmp(text, "none") == 0;
        if (none && !action_needs_key(static_cast<PLAY_ACTION>(a))) {
            chosen[a] = 0;
            continue;
        }
        // "none" for an action that must keep a key is read as its default.
        int k = none ? 0 : text ? key_from_name(text) : info.default_key;
        bool ok = k > 0 && !key_reserved(k);
        for (int b = 0; ok && b < a; ++b)
            ok = chosen[b] != k;
        if (!ok) {
            k = info.default_key;
            for (int b = 0; b < a; ++b)
                if (chosen[b] == k)
                    k = 0;
            if (none)
                lum_print("%s: [keys] %s = none would leave no way out of a level, using %s",
                          file_label, info.ini_name, k ? key_name(k) : "no key");
            else if (text)
                complain("keys", info.ini_name, text, k ? key_name(k) : "no key");
            else
                lum_print("%s: [keys] %s: its key %s is taken, using %s", file_label,
                          info.ini_name, key_name(info.default_key), k ? key_name(k) : "no key");
        }
        chosen[a] = k;
    }
    // An action that must keep a key and found its default taken takes it back from the
    // action that had it.
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        if (chosen[a] || !action_needs_key(static_cast<PLAY_ACTION>(a)))
            continue;
        const PLAY_ACTION_INFO &info = play_action_info(static_cast<PLAY_ACTION>(a));
        for (int b = 0; b < PLAY_ACTION_COUNT; ++b) {
            if (chosen[b] != info.default_key)
                continue;
            chosen[b] = 0;
            lum_print("%s: [keys] %s: its key %s goes to %s, using no key", file_label,
                      play_action_info(static_cast<PLAY_ACTION>(b)).ini_name,
                      key_name(info.default_key), info.ini_name);
        }
        chosen[a] = info.default_key;
    }
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        key_bindings[a] = chosen[a];
}

void read_pad()
{
    reset_pad_map();
    // A copy of the defaults, because pad_map itself is overwritten entry by entry below.
    PAD_MAP d = pad_map;
    pad_map.enabled = read_switch("joystick", "enabled", d.enabled);
    pad_map.stick = read_int("joystick", "stick", d.stick, 0, MAX_JOYSTICK_STICKS - 1);
    pad_map.hat = read_int("joystick", "hat", d.hat, -1, MAX_JOYSTICK_STICKS - 1);
    pad_map.dead_zone = read_int("joystick", "dead_zone", d.dead_zone, 0, 127);
    pad_map.jump_button = read_int("joystick", "jump", d.jump_button, 0, PAD_BUTTONS);
    pad_map.quit_button = read_int("joystick", "quit", d.quit_button, 0, PAD_BUTTONS);
    pad_map.start_button = read_int("joystick", "start", d.start_button, 0, PAD_BUTTONS);
    pad_map.camera_button = read_int("joystick", "camera", d.camera_button, 0, PAD_BUTTONS);
}

// ---- writing in place -------------------------------------------------------------------

std::string trimmed(const std::string &s)
{
    // Lines are cut at \n alone, so a file with \r\n endings leaves a \r on each line; it counts
    // as blank here.
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The section a header line opens ("" for a line that is no header).
std::string header_of(const std::string &line)
{
    std::string t = trimmed(line);
    // "[ sound ]" yields "sound", while "[]" yields an empty name and so is not taken for a
    // header.
    if (t.size() < 2 || t[0] != '[' || t.back() != ']')
        return "";
    return trimmed(t.substr(1, t.size() - 2));
}

bool same_name(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The file as lines, each entry set in place: an existing line of the key is rewritten, a
// missing key goes after the last entry of its section, a missing section at the end.
struct INI_TEXT {
    std::vector<std::string> lines;

    void set(const char *section, const char *name, const std::string &value)
    {
        std::string line = std::string(name) + " = " + value;
        bool inside = false;
        // Where a missing key would go; -1 until the section has been seen.
        int last_in_section = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string h = header_of(lines[i]);
            if (!h.empty()) {
                inside = same_name(h, section);
                // The header itself counts as a place, so an empty section gets its first key
                // right below it. If the section occurs twice, the later one wins.
                if (inside)
                    last_in_section = static_cast<int>(i);
                continue;
            }
            if (!inside)
                continue;
            std::string t = trimmed(lines[i]);
            // Blank lines and comments do not move the place, so a new key goes above the gap
            // before the next section.
            if (t.empty() || t[0] == '#')
                continue;
            last_in_section = static_cast<int>(i);
            std::size_t eq = t.find('=');
            // The whole name before the first '=' is compared, so "jump" does not match
            // "jump_height". The first match is rewritten and ends the search.
            if (eq != std::string::npos && same_name(trimmed(t.substr(0, eq)), name)) {
                lines[i] = line;
                return;
            }
        }
        if (last_in_section >= 0) {
            // With "[sound]" at 0, an entry at 1 and a blank line at 2, the new line goes in at 2
            // and the blank moves down.
            lines.insert(lines.begin() + last_in_section + 1, line);
            return;
        }
        if (!lines.empty() && !trimmed(lines.back()).empty())
            lines.push_back("");
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(line);
    }

    std::string text() const
    {
        std::string out;
        for (const std::string &l : lines)
            out += l + "\n";
        return out;
    }
};

// The file's lines; *read false when it is there but could not be read (none is empty).
INI_TEXT read_ini_text(const char *path, bool *read)
{
    INI_TEXT ini;
    *read = true;
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        *read = errno == ENOENT;
        return ini;
    }
    std::string all;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    *read = std::ferror(f) == 0;
    std::fclose(f);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        ini.lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return ini;
}

std::string number(int v)
{
    return std::to_string(v);
}

} // namespace

namespace {

// Set while the settings file is one the game found but could not read: it is the player's,
// and is left as it is until the game ends.
bool options_file_refused = false;

} // namespace

void load_options(const char *path)
{
    char real[LUM_PATH_SIZE];
    path = lum_config_path(path, real, sizeof real);
    file_label = path;
    push_config_state();
    // Bytes that are not text would hang Allegro's reader: such a file counts as empty.
    char problem[64];
    options_file_refused = !lum_set_config_file(path, problem, sizeof problem);
    if (options_file_refused) {
        lum_notice("Settings file \"%s\" refused (%s): the defaults are used and the file is "
                   "left as it is.", lum_file_name_part(path), problem);
        set_config_data("", 0);
    }

    GAME_OPTIONS d = default_options();
    GAME_OPTIONS o = d;
    o.effects_volume = read_int("sound", "effects_volume", d.effects_volume, 0, VOLUME_STEPS);
    o.music_volume = read_int("sound", "music_volume", d.music_volume, 0, VOLUME_STEPS);
    o.frame_cap = read_frame_cap();
    o.pause_unfocused = read_switch("video", "pause_unfocused", d.pause_unfocused);
    o.smooth_motion = read_switch("video", "smooth_motion", d.smooth_motion);
    o.window_set = get_config_string("video", "fullscreen", nullptr) ||
                   get_config_string("video", "width", nullptr) ||
                   get_config_string("video", "height", nullptr);
    o.fullscreen = read_switch("video", "fullscreen", d.fullscreen);
    o.width = read_int("video", "width", d.width, 320, 16384);
    o.height = read_int("video", "height", d.height, 200, 16384);
    game_options = o;

    read_keys();
    read_pad();

    pop_config_state();
    file_label = OPTIONS_FILE;
}

bool save_options(const char *path)
{
    char real[LUM_PATH_SIZE];
    path = lum_config_path(path, real, sizeof real);
    bool read = true;
    INI_TEXT ini = options_file_refused ? INI_TEXT{} : read_ini_text(path, &read);
    if (options_file_refused || !read) {
        lum_notice("Settings not saved: \"%s\" could not be read and is left as it is.",
                   lum_file_name_part(path));
        return false;
    }
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        const char *name = key_name(key_bindings[a]);
        ini.set("keys", play_action_info(static_cast<PLAY_ACTION>(a)).ini_name,
                name[0] ? name : "none");
    }
    const GAME_OPTIONS &o = game_options;
    ini.set("sound", "effects_volume", number(o.effects_volume));
    ini.set("sound", "music_volume", number(o.music_volume));
    ini.set("video", "frame_cap", frame_cap_text(o.frame_cap));
    ini.set("video", "pause_unfocused", o.pause_unfocused ? "1" : "0");
    ini.set("video", "smooth_motion", o.smooth_motion ? "1" : "0");
    if (o.window_set) {
        ini.set("video", "fullscreen", o.fullscreen ? "1" : "0");
        ini.set("video", "width", number(o.width));
        ini.set("video", "height", number(o.height));
    }
    const PAD_MAP &p = pad_map;
    ini.set("joystick", "enabled", p.enabled ? "1" : "0");
    ini.set("joystick", "stick", number(p.stick));
    ini.set("joystick", "hat", number(p.hat));
    ini.set("joystick", "dead_zone", number(p.dead_zone));
    ini.set("joystick", "jump", number(p.jump_button));
    ini.set("joystick", "quit", number(p.quit_button));
    ini.set("joystick", "start", number(p.start_button));
    ini.set("joystick", "camera", number(p.camera_button));

    std::string text = ini.text();
    return write_file_replacing(path, text.data(), text.size());
}

int volume_level(int steps)
{
    if (steps <= 0)
        return 0;
    if (steps >= VOLUME_STEPS)
        return 255;
    // Multiplied before dividing, as 3 / 10 would be 0 in whole numbers: step 3 gives 765 / 10 =
    // 76, step 5 gives 127.
    return steps * 255 / VOLUME_STEPS;
}

void apply_volumes()
{
    set_volume(volume_level(game_options.effects_volume), volume_level(game_options.music_volume));
}

namespace {

bool swap_waits = false; // the driver's swap interval waits for the display
// Frames presented since the swap interval was set, and when the count began.
int trusted_frames = 0;
int64_t trusted_since = 0;

} // namespace

bool presents_faster_than_a_display(int frames, int64_t ns)
{
    return ns > 0 && frames > static_cast<int64_t>(SWAP_NOT_WAITING_FPS) * ns / 1000000000;
}

int play_frame_cap()
{
    if (game_options.frame_cap == FRAME_CAP_DISPLAY && swap_waits) {
        // A driver may offer the swap interval and still not wait (a software renderer on some
        // displays): over the first half second of frames that shows, and the loop then keeps
        // to the fallback itself.
        int64_t now = lum_clock_ns();
        if (trusted_since == 0)
            trusted_since = now;
        if (trusted_frames >= 0 && now - trusted_since >= 500000000) {
            if (presents_faster_than_a_display(trusted_frames, now - trusted_since)) {
                swap_waits = false;
                lum_print("The swap interval does not wait for the display: frames are kept to "
                          "%d a second",
                          DISPLAY_FALLBACK_FPS);
            }
            trusted_frames = -1; // decided
        } else if (trusted_frames >= 0) {
            trusted_frames++;
        }
    }
    if (game_options.frame_cap == FRAME_CAP_DISPLAY)
        return swap_waits ? 0 : DISPLAY_FALLBACK_FPS;
    return game_options.frame_cap > 0 ? game_options.frame_cap : 0;
}

void apply_frame_cap()
{
    bool want = game_options.frame_cap == FRAME_CAP_DISPLAY;
    bool was = swap_waits;
    swap_waits = want && lum_swap_interval_offered() && lum_set_swap_interval(1);
    trusted_frames = 0;
    trusted_since = 0;
    if (!want && was)
        lum_set_swap_interval(0);
    if (want && !swap_waits)
        lum_print("The display offers no swap interval: frames are kept to %d a second",
                  DISPLAY_FALLBACK_FPS);
}

int menu_frame_cap()
{
    return game_options.frame_cap > 0 ? game_options.frame_cap : MENU_FRAME_CAP;
}

int next_frame_cap(int cap)
{
    switch (cap) {
    case FRAME_CAP_DISPLAY: return 30;
    case 30: return 60;
    case 60: return 120;
    case 120: return 0;
    default: return FRAME_CAP_DISPLAY;
    }
}

bool write_file_replacing(const char *path, const char *text, unsigned long size)
{
    char why[128];
    if (lum_safe_write(path, text, size, why, sizeof why))
        return true;
    lum_print("Unable to write %s: %s", path, why);
    return false;
}
