// The game's options: what each sets for the run, and what ends the program before it starts.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

// The tests expect status -1 when the game should go on, 0 after help or version, 2 for a bad
// option and 1 when the output cannot be written.
struct PARSED {
    int status;
    std::string out, err;
};

// The options point into the arguments, which live as long as the program: so do these.
std::vector<std::string> args;

// Every call refills args, so a pointer the options kept from an earlier parse must not be read
// after the next one; the tests check data_dir before parsing again.
PARSED parse(std::vector<std::string> given)
{
    args = given;
    args.insert(args.begin(), "vorlan");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // As in main, argv ends with a null pointer that the count leaves out: two options give a
    // count of 3 and four entries.
    argv.push_back(nullptr);
    char *out_text = nullptr, *err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    FILE *out = open_memstream(&out_text, &out_size);
    FILE *err = open_memstream(&err_text, &err_size);
    int status = parse_command_line(static_cast<int>(args.size()), argv.data(), out, err);
    // The text and size of a memory stream are only settled by a flush or close, so both streams
    // are closed before their buffers are read. The buffers then belong to this function, which
    // copies them into strings before freeing them.
    std::fclose(out);
    std::fclose(err);
    PARSED p{status, out_text, err_text};
    free(out_text);
    free(err_text);
    return p;
}

TEST(CommandLine, OptionsSetThisRun)
{
    PARSED p = parse({"--data-dir", "/opt/vorlan", "--windowed", "--size", "800x600", "--mute"});
    EXPECT_EQ(p.status, -1);
    EXPECT_STREQ(command_line.data_dir, "/opt/vorlan");
    EXPECT_EQ(command_line.screen, SCREEN_WINDOW);
    EXPECT_EQ(command_line.width, 800);
    EXPECT_EQ(command_line.height, 600);
    EXPECT_TRUE(command_line.mute);

    // Each parse starts from nothing; the last screen choice wins; "-debugmode" first is left
    // to start-up.
    EXPECT_EQ(parse({"--data-dir=/srv/v"}).status, -1);
    // A value may also be joined to its option with '='.
    EXPECT_STREQ(command_line.data_dir, "/srv/v");
    p = parse({"-debugmode", "--windowed", "--fullscreen"});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(command_line.screen, SCREEN_FULL);
    // The first parse of this test set a directory, a size and mute; finding them cleared here
    // shows that nothing carries over.
    EXPECT_EQ(command_line.data_dir, nullptr);
    EXPECT_EQ(command_line.width, 0);
    EXPECT_FALSE(command_line.mute);
    EXPECT_EQ(parse({}).status, -1);
    EXPECT_EQ(parse({"-debugmode"}).status, -1);
    EXPECT_FALSE(command_line.portable);
    EXPECT_EQ(parse({"--portable"}).status, -1);
    EXPECT_TRUE(command_line.portable);
}

// Help and version on an output that takes nothing (a full disk): the caller learns it.
TEST(CommandLine, HelpThatCannotBeWrittenFails)
{
    for (const char *option : {"--help", "--version"}) {
        args = {"vorlan", option};
        char *argv[] = {args[0].data(), args[1].data(), nullptr};
        // Opening /dev/full succeeds and only writing to it fails. Short text waits in the stdio
        // buffer, so the parser has to flush before it returns to notice the failure.
        FILE *full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        char *err_text = nullptr;
        size_t err_size = 0;
        FILE *err = open_memstream(&err_text, &err_size);
        EXPECT_EQ(parse_command_line(2, argv, full, err), 1) << option;
        std::fclose(full);
        std::fclose(err);
        EXPECT_STREQ(err_text, "vorlan: cannot write the output: No space left on device\n");
        free(err_text);
    }
}

TEST(CommandLine, HelpVersionAndBadOptions)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char *out_starts, *err_starts;
    } cases[] = {
        {{"--help"}, 0, "Usage: vorlan", ""},
        {{"--windowed", "--version"}, 0, "Vorlan v1.5 (Lumenta 2.0)\n", ""},
        {{"--bogus"}, 2, "", "vorlan: unknown option '--bogus'\nUsage: vorlan"},
        {{"-d"}, 2, "", "vorlan: unknown option '-d'\n"},
        {{"--size", "800"}, 2, "", "vorlan: bad screen size '800'\n"},
        {{"--size", "800x600x2"}, 2, "", "vorlan: bad screen size '800x600x2'\n"},
        {{"--size", "-5x10"}, 2, "", "vorlan: bad screen size '-5x10'\n"},
        {{"--size"}, 2, "", "vorlan: option needs an argument: '--size'\n"},
        {{"--mute", "extra"}, 2, "", "vorlan: unexpected argument 'extra'\n"},
        {{"--windowed", "-debugmode"}, 2, "", "vorlan: unknown option '-debugmode'\n"},
        {{"-debugmode", "-debugmode"}, 2, "", "vorlan: unknown option '-debugmode'\n"},
    };
    for (const auto &c : cases) {
        PARSED p = parse(c.args);
        EXPECT_EQ(p.status, c.status) << c.args[0];
        // With a start position of 0, rfind can match only at the beginning, so 0 means "starts
        // with" and anything else is a mismatch.
        EXPECT_EQ(p.out.rfind(c.out_starts, 0), 0u) << c.args[0] << ": " << p.out;
        EXPECT_EQ(p.err.rfind(c.err_starts, 0), 0u) << c.args[0] << ": " << p.err;
        // An empty expected prefix matches any text, so the stream that must stay silent is
        // checked separately here.
        if (c.status == 2)
            EXPECT_EQ(p.out, "");
        else
            EXPECT_EQ(p.err, "");
    }
}

} // namespace
