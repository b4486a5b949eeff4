// The console drop-down: sliding, the typed line and the splitting of commands.
#include <string>
#include <vector>
#include "lumenta/tests/lum_test_support.h"

namespace {

using OverlayTest = LumConsoleTest;

// The hidden console sits at -360, three quarters of a 480 pixel screen. Each slide covers an
// eighth of the way left, but at least one pixel: 360 / 8 = 45 first, then 315 / 8 = 39.375.
TEST_F(OverlayTest, OpensFromHiddenInEighthsAndClosesBack)
{
    ASSERT_FLOAT_EQ(con->offset, -360.0f);
    con->toggle();
    ASSERT_TRUE(con->open);
    std::vector<float> steps;
    // The bound of 200 ends the loop even if the offset never arrives.
    for (int i = 0; i < 200 && con->offset < 0.0f; i++) {
        float before = con->offset;
        con->slide(480);
        steps.push_back(con->offset - before);
    }
    ASSERT_EQ(con->offset, 0.0f); // exactly open, never beyond
    ASSERT_GE(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[0], 45.0f);
    EXPECT_FLOAT_EQ(steps[1], 315.0f / 8.0f);
    // With less than 8 pixels left an eighth would be under one, so the step is held at one; the
    // last covers only what remains.
    EXPECT_FLOAT_EQ(steps[steps.size() - 2], 1.0f);
    EXPECT_LE(steps.back(), 1.0f);
    con->slide(480);
    EXPECT_EQ(con->offset, 0.0f);

    con->toggle();
    con->slide(480);
    EXPECT_FLOAT_EQ(con->offset, -45.0f); // an eighth of the way back
    for (int i = 0; i < 200 && con->offset > -360.0f; i++)
        con->slide(480);
    EXPECT_EQ(con->offset, -360.0f);
}

// The counter goes up with each slide, even while the console is hidden, and the twentieth takes
// it back to 0.
TEST_F(OverlayTest, BlinkCountsToNineteenAndToggleClearsKeys)
{
    for (int i = 0; i < 19; i++)
        con->slide(480);
    EXPECT_EQ(con->blink, 19);
    con->slide(480);
    EXPECT_EQ(con->blink, 0);

    key[KEY_TILDE] = 1;
    // The last entry of the table, to show that the clearing reaches the end.
    key[KEY_MAX - 1] = 1;
    con->toggle();
    EXPECT_EQ(key[KEY_TILDE], 0);
    EXPECT_EQ(key[KEY_MAX - 1], 0);
}

// Packs a key as Allegro's readkey() returns it, the scancode above the low byte and the character
// in it, so ch must lie within 0 to 255.
int press(int scancode, int ch)
{
    return scancode << 8 | ch;
}

TEST(ReadLine, EditsOneKeyAtATime)
{
    char buffer[256] = {};
    int length = 0;
    // Backspace on an empty line must not take the length below zero.
    EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, press(KEY_BACKSPACE, 8)));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, press(KEY_A, 'a')));
    EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, press(KEY_B, 'B')));
    // Refused: the console key plain and shifted, control characters, 255.
    for (int k : {press(KEY_TILDE, '`'), press(KEY_TILDE, '~'), press(KEY_TAB, 9), press(KEY_ESC, 27),
                  press(KEY_A, 255)})
        EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, k));
    EXPECT_STREQ(buffer, "aB");
    EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, press(KEY_BACKSPACE, 8)));
    EXPECT_STREQ(buffer, "a");
    // True means a finished line; the text and its length are left for the caller to use.
    EXPECT_TRUE(lum_read_line_key(buffer, &length, 254, press(KEY_ENTER, 13)));
    EXPECT_STREQ(buffer, "a"); // the caller clears a finished line
    EXPECT_EQ(length, 1);
}

TEST(ReadLine, StopsAtTheMaximum)
{
    // Two bytes more than the maximum of 254, which leaves room for the terminator.
    char buffer[256] = {};
    int length = 0;
    for (int i = 0; i < 300; i++)
        lum_read_line_key(buffer, &length, 254, press(KEY_X, 'x'));
    EXPECT_EQ(length, 254);
    EXPECT_EQ(std::string(buffer), std::string(254, 'x'));
}

TEST(ReadLine, EnterOnAnEmptyLineClearsTheKeys)
{
    char buffer[256] = {};
    int length = 0;
    key[KEY_ENTER] = 1;
    // An empty line is not a finished one, so Enter returns false here.
    EXPECT_FALSE(lum_read_line_key(buffer, &length, 254, press(KEY_ENTER, 13)));
    EXPECT_EQ(key[KEY_ENTER], 0);
}

// Filled by the handler below and shared by the tests, so each of them clears it first.
std::vector<std::string> calls;

// Records every call; the result tells the console whether the command is known.
bool knows_help(const char *command, const char *argument)
{
    calls.push_back(std::string(command) + "|" + argument);
    return std::string(command) == "help";
}

TEST_F(OverlayTest, EnterRunsTheLineAndEchoesUnknownCommands)
{
    calls.clear();
    con->command_handler = knows_help;
    con->set_color(10, 20, 30, 40);
    // The letters all use one scancode, since only the character decides what is typed.
    for (char ch : std::string("nope  a b"))
        con->handle_key(press(ch == ' ' ? KEY_SPACE : KEY_A, ch));
    con->handle_key(press(KEY_ENTER, 13));
    // The handler gets the first two words, whatever the spaces between them, and "b" is dropped.
    // The echo below keeps the line as it was typed.
    EXPECT_EQ(calls, (std::vector<std::string>{"nope|a"}));
    EXPECT_STREQ(con->lines[17].text, "nope  a b");
    EXPECT_EQ(con->lines[17].color[0], 10);
    EXPECT_EQ(con->lines[17].color[3], 40);
    EXPECT_EQ(con->input_length, 0);
    EXPECT_STREQ(con->input, "");

    for (char ch : std::string("help"))
        con->handle_key(press(KEY_H, ch));
    con->handle_key(press(KEY_ENTER, 13));
    EXPECT_STREQ(con->lines[17].text, "nope  a b"); // a known command is not echoed
    EXPECT_EQ(con->input_length, 0);
}

// Command and argument are each cut to 255 characters. The rest of a long word is skipped, not
// taken for the next one: 5000 letters alone leave the argument empty. An empty line still reaches
// the handler, with two empty strings.
TEST_F(OverlayTest, CommandWordsAreBounded)
{
    calls.clear();
    con->command_handler = knows_help;
    std::string huge(5000, 'c');
    std::string arg(300, 'a');
    struct Case { std::string line, seen; } cases[] = {
        {"", "|"},
        {"   help   topic  extra", "help|topic"},
        {huge, std::string(255, 'c') + "|"},
        {"say " + arg + " more", "say|" + std::string(255, 'a')},
        {huge + " " + arg, std::string(255, 'c') + "|" + std::string(255, 'a')},
    };
    for (const Case &c : cases) {
        calls.clear();
        lum_execute_command(c.line.c_str());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.seen) << c.line.substr(0, 40);
    }
    EXPECT_TRUE(lum_execute_command("help"));
    // With no console registered there is no handler to ask, so even a known command returns
    // false.
    lum_registered = nullptr;
    EXPECT_FALSE(lum_execute_command("help"));
}

// The real keyboard path: a simulated press reaches lum_read_line through readkey.
TEST(GlReadLine, TakesKeysFromTheKeyboard)
{
    LUM_REQUIRE_GL();
    ASSERT_EQ(install_keyboard(), 0);
    char buffer[256] = {};
    int length = 0;
    // An empty key buffer has to return at once, where a bare readkey() would wait.
    EXPECT_FALSE(lum_read_line(buffer, &length, 254)); // nothing waiting
    simulate_keypress(press(KEY_Q, 'q'));
    EXPECT_FALSE(lum_read_line(buffer, &length, 254));
    EXPECT_STREQ(buffer, "q");
    // Uses the character that the current keyboard layout gives this key; it is refused, so the
    // length stays 1.
    simulate_keypress(press(KEY_TILDE, scancode_to_ascii(KEY_TILDE)));
    lum_read_line(buffer, &length, 254);
    EXPECT_EQ(length, 1);
    simulate_keypress(press(KEY_ENTER, 13));
    EXPECT_TRUE(lum_read_line(buffer, &length, 254));
    remove_keyboard();
}

} // namespace
