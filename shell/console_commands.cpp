// The game's console commands: log, music, frame counter and the console colour.
#include <cstdlib>
#include <cstring>
#include "shell/console_commands.h"
#include "lumenta/game_state.h"
#include "world/jukebox.h"

namespace {

// Shows or sets one colour component; the number keeps its low 8 bits.
void color_component(const char *argument, unsigned char *value, const char *name)
{
    // An empty argument asks for the value instead of changing it; the pointer itself must not be
    // null.
    if (argument[0] == '\0') {
        lum_print("Color.%s is %d", name, *value);
        return;
    }
    *value = static_cast<unsigned char>(std::atoi(argument) & 0xff);
    // Shows the stored byte, not the typed number: 300 is reported as 44 and -1 as 255.
    lum_print("Color.%s set to %d", name, *value);
}

} // namespace

// init_game installs this as the console's command_handler. Names are compared exactly, including
// case, and the result tells whether the name was recognised, not whether the command succeeded.
bool console_command(const char *command, const char *argument)
{
    bool known = false;
    if (std::strcmp(command, "save_log") == 0) {
        known = true;
        lum_print("Saving logfile to 'lum_console.log'...");
        if (console)
            console->save_log();
    }
    if (std::strcmp(command, "play_music") == 0) {
        known = true;
        if (argument[0] == '\0') {
            lum_print("Usage: play_music MIDIFILE.MID");
        } else {
            // The current music stops before the new file is tried, so a failed load does not
            // restart it.
            stop_music();
            if (load_music(argument))
                play_music();
        }
    }
    if (std::strcmp(command, "show_fps") == 0) {
        known = true;
        if (argument[0] == '\0') {
            lum_print("show_fps is %s", show_fps ? "true" : "false");
        } else {
            // Any nonzero number switches the counter on; text without a leading number counts as
            // 0.
            show_fps = std::atoi(argument) != 0;
            lum_print("show_fps set to %s", show_fps ? "true" : "false");
        }
    }
    if (std::strcmp(command, "fps") == 0) {
        known = true;
        // The atomic has to be read into a plain int, since it cannot itself be passed through a
        // variable argument list.
        lum_print("FPS: %d", fps_value.load());
    }
    if (console) {
        // Points at the console's own bytes, in the order red, green, blue, alpha, so a change
        // applies directly. Without a console the colour commands count as unknown.
        unsigned char *c = console->color;
        if (std::strcmp(command, "color") == 0) {
            known = true;
            lum_print("Color: [R%d,G%d,B%d,A%d]", c[0], c[1], c[2], c[3]);
        }
        if (std::strcmp(command, "color.r") == 0) {
            known = true;
            color_component(argument, &c[0], "Red");
        }
        if (std::strcmp(command, "color.g") == 0) {
            known = true;
            color_component(argument, &c[1], "Green");
        }
        if (std::strcmp(command, "color.b") == 0) {
            known = true;
            color_component(argument, &c[2], "Blue");
        }
        if (std::strcmp(command, "color.a") == 0) {
            known = true;
            color_component(argument, &c[3], "Alpha");
        }
    }
    return known;
}
