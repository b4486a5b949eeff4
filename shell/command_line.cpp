// The game's command line, read with getopt_long; "-debugmode" first stays the old switch.
#include "shell/command_line.h"

#include <getopt.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lumenta/game_state.h"
#include "shell/startup.h"

// Turns argv into the global command_line record that the rest of the program reads.
// parse_command_line resets the record, steps past a leading "-debugmode", then lets getopt_long
// deliver one option at a time; each either fills a field or ends the parse with an exit status.
// Text options are kept as pointers into argv, not copied, so argv must outlive the record.
// Messages go to the streams the caller passes in, and fields set before a bad option keep their
// values.
COMMAND_LINE command_line = {nullptr, SCREEN_AS_CONFIGURED, 0, 0, false, nullptr, nullptr, false};

namespace {

const char usage_text[] =
    "Usage: vorlan [-debugmode] [OPTION]...\n"
    "Drive over floating block levels, collect every fruit against the clock.\n"
    "\n"
    "  --data-dir DIR   read the game's data from DIR (also: VORLAN_DATA)\n"
    "  --portable       the working directory holds the game's data and takes its files\n"
    "  --windowed       play in a window this time\n"
    "  --fullscreen     play full screen this time\n"
    "  --size WxH       screen size for this run, e.g. 800x600\n"
    "  --mute           no sound effects and no music\n"
    "  --replay FILE    watch a replay (Esc leaves)\n"
    "  --verify-replay FILE\n"
    "                   re-simulate a replay without a window; exit 0 when it reproduces its\n"
    "                   outcome, 1 when not, 2 when the file is refused\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "  -debugmode       (first argument) verbose log, saved to lum_console.log at exit\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/vorlan/ (lumenta.ini, vorlan.ini); levels, records and\n"
    "screenshots: $XDG_DATA_HOME/vorlan/. A game whose data (graphics/) sits beside its binary,\n"
    "or started with --portable, reads and writes everything in that directory instead.\n";

// "WxH" with both sides from 1 to 16384.
bool read_size(const char *text, int *w, int *h)
{
    // For "800x600" the first strtol gives 800 and leaves end on the 'x'; the second starts just
    // after it, gives 600 and must stop at the terminating zero. The results are written only once
    // both sides have passed, so a refused text leaves *w and *h as they were.
    char *end = nullptr;
    long a = std::strtol(text, &end, 10);
    // end == text means no digits were read, as in "x600".
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char *second = end + 1;
    long b = std::strtol(second, &end, 10);
    // A number too big for long comes back from strtol as its limit, so the 16384 test refuses it
    // too. The range is checked while the values are still long, before the casts to int could cut
    // them.
    if (end == second || *end != '\0' || a < 1 || b < 1 || a > 16384 || b > 16384)
        return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

// Returns the exit status itself, so that a case can report and leave in one statement.
int bad_usage(FILE *err, const char *what, const char *arg)
{
    std::fprintf(err, "vorlan: %s '%s'\n%s", what, arg, usage_text);
    return 2;
}

// The status after printing help or the version: a full disk or a closed pipe is a failure
// the caller should see.
int written(FILE *out, FILE *err)
{
    // Output may still sit in the stream's buffer, so it is flushed before being judged; ferror
    // also catches a write that failed earlier, which a later flush need not report.
    if (std::fflush(out) == 0 && !std::ferror(out))
        return 0;
    std::fprintf(err, "vorlan: cannot write the output: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

int parse_command_line(int argc, char **argv, FILE *out, FILE *err)
{
    // Without this reset a second call would inherit options from the first.
    command_line = COMMAND_LINE{nullptr, SCREEN_AS_CONFIGURED, 0, 0, false, nullptr, nullptr, false};
    // The codes run from 1 to 10, clear of getopt_long's own results: -1 at the end, ':' and '?'
    // for errors.
    enum { OPT_HELP = 1, OPT_VERSION, OPT_DATA_DIR, OPT_WINDOWED, OPT_FULLSCREEN, OPT_SIZE, OPT_MUTE,
           OPT_REPLAY, OPT_VERIFY_REPLAY, OPT_PORTABLE };
    static const option options[] = {
        {"help", no_argument, nullptr, OPT_HELP},
        {"version", no_argument, nullptr, OPT_VERSION},
        {"data-dir", required_argument, nullptr, OPT_DATA_DIR},
        {"windowed", no_argument, nullptr, OPT_WINDOWED},
        {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
        {"size", required_argument, nullptr, OPT_SIZE},
        {"mute", no_argument, nullptr, OPT_MUTE},
        {"replay", required_argument, nullptr, OPT_REPLAY},
        {"verify-replay", required_argument, nullptr, OPT_VERIFY_REPLAY},
        {"portable", no_argument, nullptr, OPT_PORTABLE},
        {nullptr, 0, nullptr, 0},
    };
    // getopt_long would read "-debugmode" as a row of one-letter options: it stands in for the
    // program name here and is seen by start-up, as it always was.
    if (is_debug_switch(argc, argv)) {
        // After the shift argv[0] is "-debugmode", which getopt_long skips as it would the program
        // name.
        argc--;
        argv++;
    }
    optind = 0; // a fresh scan, also on a second call
    // Silences getopt_long's own messages; bad_usage writes them to err instead.
    opterr = 0;
    for (;;) {
        // Remembers the argument about to be read, because optind has moved on by the time an
        // error is known: for a leading "--size 800x600" it goes from 1 to 3. Before the first
        // call optind is 0, while scanning starts at 1.
        int before = optind > 0 ? optind : 1;
        // The '+' stops the scan at the first argument that is not an option, and the ':' makes a
        // missing argument return ':' rather than '?'. No letters follow, so every one-letter
        // option is unknown.
        int c = getopt_long(argc, argv, "+:", options, nullptr);
        if (c == -1)
            break;
        const char *seen = before < argc ? argv[before] : "";
        switch (c) {
        case OPT_HELP:
            std::fputs(usage_text, out);
            return written(out, err);
        case OPT_VERSION:
            std::fprintf(out, "%s %s (%s %s)\n", GAME_NAME, GAME_VERSION, LUM_NAME, LUM_VERSION);
            return written(out, err);
        case OPT_PORTABLE:
            command_line.portable = true;
            break;
        case OPT_DATA_DIR:
            command_line.data_dir = optarg;
            break;
        case OPT_WINDOWED:
            // Shares its field with --fullscreen, so the later of the two on the line wins.
            command_line.screen = SCREEN_WINDOW;
            break;
        case OPT_FULLSCREEN:
            command_line.screen = SCREEN_FULL;
            break;
        case OPT_SIZE:
            if (!read_size(optarg, &command_line.width, &command_line.height))
                return bad_usage(err, "bad screen size", optarg);
            break;
        case OPT_MUTE:
            command_line.mute = true;
            break;
        case OPT_REPLAY:
            command_line.replay = optarg;
            break;
        case OPT_VERIFY_REPLAY:
            command_line.verify_replay = optarg;
            break;
        case ':':
            return bad_usage(err, "option needs an argument:", seen);
        default:
            return bad_usage(err, "unknown option", seen);
        }
    }
    // Whatever stopped the scan early, or follows a "--", is refused: the game takes no plain
    // arguments.
    if (optind < argc)
        return bad_usage(err, "unexpected argument", argv[optind]);
    return -1;
}
