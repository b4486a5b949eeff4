// The game's console commands: one table of names, help lines and handlers.
#include <cstdlib>
#include <cstring>
#include "shell/console_commands.h"
#include "lumenta/game_state.h"
#include "world/jukebox.h"

namespace {

// Shows or sets one colour component; the number keeps its low 8 bits.
void color_component(const char *argument, unsigned char *value, const char *name)
{
    // An empty argument means none was typed, since console_command never passes null.
    if (argument[0] == '\0') {
        lum_print("Color.%s is %d", name, *value);
        return;
    }
    *value = static_cast<unsigned char>(std::atoi(argument) & 0xff);
    // Prints the stored byte, not the typed text: 300 shows as 44, -1 as 255, and a word without
    // digits as 0.
    lum_print("Color.%s set to %d", name, *value);
}

void save_log(const char *)
{
    lum_print("Saving logfile to 'lum_console.log'...");
    if (console)
        console->save_log();
}

void play_music_file(const char *argument)
{
    if (argument[0] == '\0') {
        lum_print("Usage: play_music MIDIFILE.MID");
        return;
    }
    // The old tune stops before the new file is tried, so when loading fails nothing here starts
    // music again.
    stop_music();
    if (load_music(argument))
        play_music();
}

void show_fps_switch(const char *argument)
{
    if (argument[0] == '\0') {
        lum_print("show_fps is %s", show_fps ? "true" : "false");
        return;
    }
    // Any number but 0 switches it on; a word such as "on" has no digits, reads as 0 and switches
    // it off.
    show_fps = std::atoi(argument) != 0;
    lum_print("show_fps set to %s", show_fps ? "true" : "false");
}

void fps(const char *)
{
    // The count is replaced once a second by the timer's fps_handler; load() takes a plain int for
    // the %d.
    lum_print("FPS: %d", fps_value.load());
}

void color(const char *)
{
    if (console) {
        const unsigned char *c = console->color;
        lum_print("Color: [R%d,G%d,B%d,A%d]", c[0], c[1], c[2], c[3]);
    }
}

// The four setters pass the address of the console's own colour byte, so a change lands there
// directly. The test must come first, as that address needs a console.
void color_r(const char *a) { if (console) color_component(a, &console->color[0], "Red"); }
void color_g(const char *a) { if (console) color_component(a, &console->color[1], "Green"); }
void color_b(const char *a) { if (console) color_component(a, &console->color[2], "Blue"); }
void color_a(const char *a) { if (console) color_component(a, &console->color[3], "Alpha"); }
// Declared ahead because the table names it, while its body walks the table.
void help(const char *argument);

struct CONSOLE_COMMAND {
    const char *name;
    const char *usage;   // the name with its argument, as typed
    const char *line;    // what it does, in one line
    void (*run)(const char *argument);
    bool needs_console;  // the colour commands act on the console's own colour
};

// Help lists the commands in this order. A new command needs only a row here, with a name of its
// own, as the first match wins.
const CONSOLE_COMMAND commands[] = {
    {"help", "help [NAME]", "lists the commands, or describes one", help, false},
    {"save_log", "save_log", "saves the console's lines to lum_console.log", save_log, false},
    {"play_music", "play_music FILE.MID", "plays a MIDI file (named from the game's folder)",
     play_music_file, false},
    {"show_fps", "show_fps [0|1]", "shows (1) or hides (0) the frame counter; alone: says which",
     show_fps_switch, false},
    {"fps", "fps", "prints the frame rate", fps, false},
    {"color", "color", "prints the console's text colour", color, true},
    {"color.r", "color.r [0-255]", "sets the red of the console's colour; alone: prints it",
     color_r, true},
    {"color.g", "color.g [0-255]", "sets the green of the console's colour; alone: prints it",
     color_g, true},
    {"color.b", "color.b [0-255]", "sets the blue of the console's colour; alone: prints it",
     color_b, true},
    {"color.a", "color.a [0-255]", "sets the opacity of the console's colour; alone: prints it",
     color_a, true},
};

// The match is exact, capitals included; the pointer leads into the constant table and stays
// valid.
const CONSOLE_COMMAND *find_command(const char *name)
{
    for (const CONSOLE_COMMAND &c : commands)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

void help(const char *argument)
{
    if (argument[0] == '\0') {
        lum_print("Commands (help NAME describes one):");
        // The column is 10 wide, just enough for "play_music"; a longer name would push its text
        // out of line.
        for (const CONSOLE_COMMAND &c : commands)
            lum_print("  %-10s %s", c.name, c.line);
        return;
    }
    // needs_console is not looked at here, so the colour commands can be described even without a
    // console.
    const CONSOLE_COMMAND *c = find_command(argument);
    if (!c) {
        lum_print("No command \"%s\"; help lists them.", argument);
        return;
    }
    lum_print("%s: %s", c->usage, c->line);
}

} // namespace

// True means a handler ran, not that it succeeded: play_music with no file name still returns
// true.
bool console_command(const char *command, const char *argument)
{
    const CONSOLE_COMMAND *c = find_command(command);
    // An unknown name and a colour command without a console give the same false; c is tested
    // first because the second half reads through it.
    if (!c || (c->needs_console && !console))
        return false;
    // Handlers read argument[0] unchecked, so null becomes an empty string here.
    c->run(argument ? argument : "");
    return true;
}
