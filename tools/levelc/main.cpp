// The level tool: compiles the text form of a level into a level file and back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <allegro.h>

#include "tools/levelc/check.h"
#include "tools/levelc/level_text.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "world/goodies.h"
#include "world/level.h"

namespace {

// Command-line front end that converts a level between its readable text and the game's level
// file. main picks one mode from the argument count and the first word. Text input passes through
// parse_file into a LEVEL_DATA; compile_level then loads that into the shared world tables and
// saves from there, so the output comes from the game's own writer. The way back runs through
// read_level, level_text and write_text. Failures end with status 1 and wrong usage with status 2,
// with messages on stderr.
const char usage_text[] =
    "usage: levelc LEVEL.txt LEVEL.lvl      compile text into a level file\n"
    "       levelc -d LEVEL.lvl [LEVEL.txt] decompile (to standard output without a "
    "second name)\n"
    "       levelc --roundtrip LEVEL.txt    compile, decompile and compare\n"
    "       levelc --check LEVEL.txt [LEVEL.lvl]\n"
    "                                       check that it is playable, then compile\n"
    "       levelc --help                   this text\n"
    "       levelc --version                the version of the game it writes levels for\n";

void usage()
{
    std::fputs(usage_text, stderr);
    std::exit(2);
}

// Ends the process, so code that calls it through lum_critical_hook never gets control back.
void fatal_hook(const char *message)
{
    std::fprintf(stderr, "levelc: %s\n", message);
    std::exit(1);
}

bool read_text(const char *path, std::string *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    // An empty file puts nothing into the stream but still counts as read: the result is an empty
    // string and true.
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// The source as the tool writes it back: no comments, no blank lines, no trailing spaces.
std::string canonical_source(const std::string &text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        // The carriage return goes first, because the trimming of spaces and tabs below would stop
        // at it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line such as "abc  # note" becomes "abc"; one holding only a comment becomes empty and
        // is dropped.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            out += line + "\n";
    }
    return out;
}

bool parse_file(const char *path, LEVEL_DATA *level)
{
    std::string text, error;
    if (!read_text(path, &text)) {
        std::fprintf(stderr, "levelc: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    if (!parse_level_text(text, level, &error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// Puts the level into the world tables and writes it with the game's own save_level.
void compile_level(const LEVEL_DATA &level, const char *out)
{
    // save_level gets only a path, so the tables must hold the level before it runs. The angles
    // are matched by index, which relies on editor_mode being set so that no goodie is left out.
    apply_level_data(&level);
    // The file keeps the spin angle written in the text; loading ignores it anyway.
    for (int i = 0; i < level.goodie_count; i++)
        goodies[i].angle = level.goodies[i].angle;
    save_level(out);
}

// The game's own reader, with the tool's messages.
bool read_level(const char *path, LEVEL_DATA *level)
{
    // Looked up first so that a missing file gets its own message instead of being reported as not
    // a level file.
    struct stat st;
    if (stat(path, &st) != 0) {
        std::fprintf(stderr, "levelc: %s does not exist\n", path);
        return false;
    }
    const char *problem = read_level_file(path, level);
    if (problem == LEVEL_UNOPENED)
        std::fprintf(stderr, "levelc: %s is not a level file\n", path);
    else if (problem)
        std::fprintf(stderr, "levelc: level file %s %s\n", path, problem);
    return !problem;
}

bool write_text(const char *path, const std::string &text)
{
    if (!path) {
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write error that shows only then is still caught by the
    // test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "levelc: cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "--version"))) {
        // The test above leaves two possible words, so the letter after the dashes tells them
        // apart.
        if (argv[1][2] == 'h')
            std::fputs(usage_text, stdout);
        else
            std::printf("levelc (Vorlan) %s\n", VORLAN_VERSION);
        // A full disk or a closed pipe is a failure the caller should see.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "levelc: cannot write the output\n");
            return 1;
        }
        return 0;
    }
    // SYSTEM_NONE starts Allegro without a display or input driver, so the tool also runs on a
    // machine without a screen.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "levelc: cannot start Allegro\n");
        return 1;
    }
    lum_critical_hook = fatal_hook;
    editor_mode = true; // every goodie is placed, as the editor does
    free_play = false;

    static LEVEL_DATA level;
    if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], "--check")) {
        // Called in this mode alone, which is the one that plays the level with the movement code.
        lum_init_math();
        if (!parse_file(argv[2], &level))
            return 1;
        std::string problems = level_problems(level);
        if (!problems.empty()) {
            const char *name = std::strrchr(argv[2], '/') ? std::strrchr(argv[2], '/') + 1 : argv[2];
            size_t start = 0, end;
            // level_problems ends each problem with a newline, so this loop leaves no unfinished
            // last line behind.
            while ((end = problems.find('\n', start)) != std::string::npos) {
                std::fprintf(stderr, "%s: %s\n", name, problems.substr(start, end - start).c_str());
                start = end + 1;
            }
            return 1;
        }
        // Reached only when no problem was found, so an unplayable level never touches the output
        // file.
        if (argc == 4)
            compile_level(level, argv[3]);
        return 0;
    }
    // The two flags are excluded because "-d LEVEL.lvl" also has three arguments and would
    // otherwise be compiled as a text file named "-d".
    if (argc == 3 && std::strcmp(argv[1], "-d") && std::strcmp(argv[1], "--roundtrip")) {
        if (!parse_file(argv[1], &level))
            return 1;
        compile_level(level, argv[2]);
        return 0;
    }
    if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], "-d")) {
        if (!read_level(argv[2], &level))
            return 1;
        return write_text(argc == 4 ? argv[3] : nullptr, level_text(level)) ? 0 : 1;
    }
    if (argc == 3 && !std::strcmp(argv[1], "--roundtrip")) {
        std::string source;
        if (!parse_file(argv[2], &level) || !read_text(argv[2], &source))
            return 1;
        // mkstemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char temp[] = "/tmp/levelc-XXXXXX";
        int fd = mkstemp(temp);
        if (fd < 0)
            return 1;
        close(fd);
        compile_level(level, temp);
        static LEVEL_DATA back;
        bool ok = read_level(temp, &back);
        // Removed before the result is tested, so a failed read leaves no temporary file either.
        std::remove(temp);
        if (!ok)
            return 1;
        // Spacing inside a line and the order of lines are kept, so both take part in the
        // comparison.
        std::string expected = canonical_source(source), got = level_text(back);
        if (expected != got) {
            std::fprintf(stderr, "%s: decompiled text differs from the source:\n%s", argv[2],
                         got.c_str());
            return 1;
        }
        return 0;
    }
    usage();
}
