// The game's console commands, driven through the console's own command splitting.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <algorithm>
#include <string>
#include <vector>
#include <unistd.h>
#include "lumenta/tests/lum_test_support.h" // gtest before AllegroGL's X headers
#include "shell/console_commands.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_font.h"
#include "shell/startup.h"

namespace {

using critical_error = lum_fatal;

// Gives each test an empty scratch directory as its working directory and a new registered
// console. The directory matters because commands such as save_log and play_music are given, or
// use, relative file names.
class ConsoleCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        lum_test_allegro();
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char templ[] = "/tmp/vorlan-cmd-XXXXXX";
        dir = mkdtemp(templ);
        // With a null buffer getcwd allocates the path itself; TearDown frees it after going back.
        old_dir = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        font = lum_font{};
        // The console is given the address of the fixture's font, so it must be deleted before the
        // fixture goes; TearDown does that.
        console = new lum_console(640, 480, 0, &font);
        lum_register_console(console);
        console->command_handler = console_command;
        console->set_color(255, 255, 255, 255);
        lum_critical_hook = lum_throw_fatal;
        // This is a global that outlives a test, and later tests expect it to start as false.
        show_fps = false;
    }
    void TearDown() override
    {
        // The hook and the registered console are globals too; clearing them keeps the next test
        // from meeting a deleted console.
        lum_critical_hook = nullptr;
        delete console;
        console = nullptr;
        lum_registered = nullptr;
        // The working directory is left before it is removed. The path in dir is absolute, so the
        // removal works from anywhere.
        EXPECT_EQ(chdir(old_dir), 0);
        free(old_dir);
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // Reads the newest line on the console, so at least one line must have been printed before.
    std::string last_line() const { return console->lines[console->line_count - 1].text; }

    std::string dir;
    char *old_dir = nullptr;
    lum_font font;
};

TEST_F(ConsoleCommands, ShowFpsReadsItsArgumentAsANumber)
{
    // Any number but zero switches the counter on, so 7 counts as true, while the word "true" has
    // no digits, reads as 0 and switches it off.
    struct { const char *line; bool expect; const char *reply; } cases[] = {
        {"show_fps 1", true, "show_fps set to true"},
        {"show_fps 0", false, "show_fps set to false"},
        {"show_fps 7", true, "show_fps set to true"},
        {"show_fps true", false, "show_fps set to false"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(lum_execute_command(c.line)) << c.line;
        EXPECT_EQ(show_fps, c.expect) << c.line;
        EXPECT_EQ(last_line(), c.reply) << c.line;
    }
    // The last row left the flag false; setting it directly shows that the bare command reports
    // the present value.
    show_fps = true;
    EXPECT_TRUE(lum_execute_command("show_fps"));
    EXPECT_EQ(last_line(), "show_fps is true");
}

TEST_F(ConsoleCommands, ColourComponentsKeepTheLowEightBits)
{
    // Only the low eight bits are kept: 300 - 256 = 44, and -1 becomes 255. Text without digits
    // reads as 0. The rows run in order on one console, and the checks after the loop rely on what
    // they leave behind.
    struct { const char *line; int index; int stored; const char *reply; } cases[] = {
        {"color.r 300", 0, 44, "Color.Red set to 44"},
        {"color.r -1", 0, 255, "Color.Red set to 255"},
        {"color.g 12", 1, 12, "Color.Green set to 12"},
        {"color.b abc", 2, 0, "Color.Blue set to 0"},
        {"color.a 128", 3, 128, "Color.Alpha set to 128"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(lum_execute_command(c.line)) << c.line;
        EXPECT_EQ(console->color[c.index], c.stored) << c.line;
        EXPECT_EQ(last_line(), c.reply) << c.line;
    }
    // Without a value the command only reports: red is still the 255 left by the "-1" row, not 0.
    EXPECT_TRUE(lum_execute_command("color.r"));
    EXPECT_EQ(last_line(), "Color.Red is 255");
    EXPECT_EQ(console->color[0], 255);
    EXPECT_TRUE(lum_execute_command("color"));
    EXPECT_EQ(last_line(), "Color: [R255,G12,B0,A128]");
}

TEST_F(ConsoleCommands, NamesAreExactAndCaseSensitive)
{
    // A false result means that no command took the line; each of these misses a real name by case
    // or spelling.
    for (const char *line : {"Color", "SAVE_LOG", "show_FPS 1", "colour", "color.x 3"})
        EXPECT_FALSE(lum_execute_command(line)) << line;
    EXPECT_FALSE(show_fps);
}

TEST_F(ConsoleCommands, SaveLogIgnoresFurtherWords)
{
    EXPECT_TRUE(lum_execute_command("save_log extra words"));
    FILE *f = std::fopen("lum_console.log", "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    // The announcement is found inside the file, so it has to be logged before the file is
    // written; "Log saved" follows as the last console line.
    EXPECT_NE(text.find("Saving logfile to 'lum_console.log'..."), std::string::npos);
    EXPECT_EQ(last_line(), "CONSOLE: Log saved");
}

TEST_F(ConsoleCommands, PlayMusicWithoutArgumentOnlyPrintsUsage)
{
    // The result is true even though nothing was played, because the name itself was recognised.
    EXPECT_TRUE(lum_execute_command("play_music"));
    EXPECT_EQ(last_line(), "Usage: play_music MIDIFILE.MID");
}

TEST_F(ConsoleCommands, PlayMusicOfAMissingOrBrokenFileSaysSo)
{
    // One name has no file and the other has a file that opens but holds no MIDI data; both must
    // end in the same message.
    FILE *f = std::fopen("notmidi.mid", "w");
    std::fputs("this is not a midi file", f);
    std::fclose(f);
    for (const char *name : {"missing.mid", "notmidi.mid"}) {
        lum_execute_command((std::string("play_music ") + name).c_str());
        // The reply is looked for at the end of the log, not among the console's lines as in the
        // other tests.
        EXPECT_EQ(lum_the_log->tail->text,
                  std::string("Unable to load music from \"") + name + "\", skipped");
    }
}

TEST_F(ConsoleCommands, HelpListsEveryCommandAndDescribesOne)
{
    // Marks where the log ended before help ran, so that only the new lines are read. It is null
    // when the log was empty, and the listing then begins at the head.
    lum_console_line *last_before = lum_the_log->tail;
    EXPECT_TRUE(lum_execute_command("help"));
    // Every listed name is a command the console takes, each with a description.
    lum_console_line *line = last_before ? last_before->link : lum_the_log->head;
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->text, "Commands (help NAME describes one):");
    std::vector<std::string> names;
    for (line = line->link; line; line = line->link) {
        char name[32], rest[128];
        // Two conversions succeed only if some text follows the name, which proves that a
        // description is there. The widths 31 and 127 leave room for the closing zero.
        ASSERT_EQ(std::sscanf(line->text, "%31s %127[^\n]", name, rest), 2) << line->text;
        names.push_back(name);
    }
    // These names are the least that must be listed; further ones are allowed, as the next loop
    // asks help about each name found.
    for (const char *known : {"help", "save_log", "play_music", "show_fps", "fps", "color",
                              "color.r", "color.g", "color.b", "color.a"})
        EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
    for (const std::string &n : names)
        EXPECT_TRUE(lum_execute_command(("help " + n).c_str())) << n;

    struct { const char *line; const char *reply; } cases[] = {
        {"help show_fps", "show_fps [0|1]: shows (1) or hides (0) the frame counter; alone: says which"},
        {"help play_music", "play_music FILE.MID: plays a MIDI file (named from the game's folder)"},
        {"help nothing", "No command \"nothing\"; help lists them."},
        {"help Help", "No command \"Help\"; help lists them."},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(lum_execute_command(c.line)) << c.line;
        EXPECT_EQ(last_line(), c.reply) << c.line;
    }
    EXPECT_FALSE(show_fps); // describing a command does not run it
}

// Sizes beyond the display crash inside the GL driver; tiny ones open a useless window.
TEST(ScreenSize, ConfiguredSizesAreBroughtWithinTheDisplay)
{
    // Each side is limited on its own, so 2000000000 x 480 becomes 1024 x 480 and the proportions
    // may change. A maximum of 0 sets no upper limit.
    struct { int w, h, max_w, max_h, want_w, want_h; bool changed; } cases[] = {
        {640, 480, 1024, 768, 640, 480, false},
        {32767, 32767, 1024, 768, 1024, 768, true},
        {100000, 100000, 1920, 1080, 1920, 1080, true},
        {2000000000, 480, 1024, 768, 1024, 480, true},
        {1, 1, 1024, 768, 320, 240, true},
        {-5, 0, 1024, 768, 320, 240, true},
        {800, 600, 0, 0, 800, 600, false}, // the display's size unknown
    };
    for (const auto &c : cases) {
        // The function changes the sizes through its pointers, so it works on copies of the
        // constant row.
        int w = c.w, h = c.h;
        EXPECT_EQ(fit_screen_size(&w, &h, c.max_w, c.max_h), c.changed) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
    }
}

TEST(DebugSwitch, OnlyAnExactFirstArgumentCounts)
{
    char prog[] = "vorlan", dbg[] = "-debugmode", other[] = "-x", longer[] = "-debugmodex";
    char *none[] = {prog, nullptr};
    char *first[] = {prog, dbg, nullptr};
    char *second[] = {prog, other, dbg, nullptr};
    char *extra[] = {prog, longer, nullptr};
    // With a count of 1 the entry after the program name is null, so the count has to be looked at
    // before the text.
    EXPECT_FALSE(is_debug_switch(1, none));
    EXPECT_TRUE(is_debug_switch(2, first));
    EXPECT_FALSE(is_debug_switch(3, second));
    EXPECT_FALSE(is_debug_switch(2, extra));
}

} // namespace
