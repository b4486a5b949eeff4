// Console lines and scrolling, lum_print, the log file and the fatal-error routine.
#include <cstdio>
#include <cctype>
#include <unistd.h>
#include "lumenta/tests/lum_test_support.h"

namespace {

using ConsoleTest = LumConsoleTest;

std::string line(const lum_console *c, int i)
{
    return c->lines[i].text;
}

TEST_F(ConsoleTest, StartsHiddenWithEighteenLinesAt480)
{
    EXPECT_EQ(con->line_count, 18);
    EXPECT_FLOAT_EQ(con->offset, -360.0f);
    EXPECT_FALSE(con->open);
    EXPECT_FALSE(debug_log);
    EXPECT_EQ(line(con, 17), "CONSOLE: Console registered");
    lum_console tiny(10, 10, 0, nullptr); // a screen too small for lines still gets one
    EXPECT_EQ(tiny.line_count, 1);
    lum_the_log = con->log;
}

TEST_F(ConsoleTest, OldestLineScrollsOutButStaysInTheLog)
{
    con->set_color(1, 2, 3, 4);
    for (int i = 1; i <= 19; i++)
        con->print("line %d", i);
    EXPECT_EQ(line(con, 0), "line 2");
    EXPECT_EQ(line(con, 17), "line 19");
    EXPECT_EQ(con->lines[17].color[2], 3);
    std::vector<std::string> log = lum_log_texts();
    ASSERT_EQ(log.size(), 20u);
    EXPECT_EQ(log[1], "line 1");
    EXPECT_EQ(log.back(), "line 19");
}

TEST_F(ConsoleTest, PrintTakesItsTextLiterallyInLightCyan)
{
    con->set_color(10, 20, 30, 40);
    lum_print("%d%% done %s", 50, "%s%n%d");
    EXPECT_EQ(line(con, 17), "50% done %s%n%d");
    const unsigned char *c = con->lines[17].color;
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{128, 255, 255, 200}));
    EXPECT_EQ(con->color[0], 10); // the console's own colour is restored
    EXPECT_EQ(con->color[3], 40);
}

TEST_F(ConsoleTest, LongTextIsCutToALine)
{
    std::string text(3000, 'x');
    lum_print("%s", text.c_str());
    EXPECT_EQ(line(con, 17), std::string(LUM_LINE_SIZE - 1, 'x'));
    EXPECT_EQ(lum_log_texts().back().size(), static_cast<size_t>(LUM_LINE_SIZE - 1));
}

TEST_F(ConsoleTest, LogFileHasItsFrame)
{
    lum_print("hello");
    con->save_log();
    std::string file = lum_read_file(LUM_LOG_FILE);
    // Only the date and time vary: "Log created on MM/DD/YY (HH:MM:SS)".
    const std::string head = "Lumenta 2.0\nConsole logfile (lum_console.log)\nLog created on ";
    const std::string stamp = "dd/dd/dd (dd:dd:dd)";
    const std::string rest = "\n\n--- start of log ---\n\nCONSOLE: Console registered\nhello\n"
                             "\n--- end of log ---";
    ASSERT_EQ(file.size(), head.size() + stamp.size() + rest.size()) << file;
    EXPECT_EQ(file.substr(0, head.size()), head);
    EXPECT_EQ(file.substr(head.size() + stamp.size()), rest);
    for (size_t i = 0; i < stamp.size(); i++) {
        char c = file[head.size() + i];
        EXPECT_TRUE(stamp[i] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == stamp[i])
            << file;
    }
    EXPECT_EQ(line(con, 17), "CONSOLE: Log saved");
}

TEST_F(ConsoleTest, CriticalLogsSavesAndReportsItsMessage)
{
    try {
        lum_critical("lum_load_texture:\nCan't find texture \"%s\"!", "a.bmp");
        FAIL() << "lum_critical returned";
    } catch (const lum_fatal &e) {
        EXPECT_STREQ(e.what(), "lum_load_texture:\nCan't find texture \"a.bmp\"!");
    }
    // Written although debug_log is clear, ending with the fatal line and the save notice.
    std::string file = lum_read_file(LUM_LOG_FILE);
    EXPECT_NE(file.find("LUM_CRITICAL: lum_load_texture:\nCan't find texture \"a.bmp\"!\n"
                        "CONSOLE: Log saved\n\n--- end of log ---"),
              std::string::npos)
        << file;
}

TEST_F(ConsoleTest, CriticalBeforeAnyConsoleWritesNoLog)
{
    lum_registered = nullptr;
    EXPECT_THROW(lum_critical("early:\nno console"), lum_fatal);
    EXPECT_FALSE(std::filesystem::exists(LUM_LOG_FILE));
    EXPECT_THROW(lum_register_console(nullptr), lum_fatal);
}

TEST_F(ConsoleTest, UnwritableLogIsFatal)
{
    std::filesystem::create_directory(LUM_LOG_FILE); // fopen of a directory for writing fails
    try {
        con->save_log();
        FAIL() << "save_log returned";
    } catch (const lum_fatal &e) {
        EXPECT_STREQ(e.what(), "Unable to save console log !!\n");
    }
}

TEST_F(ConsoleTest, DestructorSavesTheLogOnlyInDebugMode)
{
    delete con;
    con = nullptr;
    EXPECT_EQ(lum_registered, nullptr);
    EXPECT_FALSE(std::filesystem::exists(LUM_LOG_FILE));
    lum_print("nothing to print into"); // must not touch the freed console

    con = new lum_console(640, 480, 0, nullptr);
    lum_register_console(con);
    debug_log = true;
    delete con;
    con = nullptr;
    EXPECT_NE(lum_read_file(LUM_LOG_FILE).find("CONSOLE: Console registered\n"), std::string::npos);
}

// The real ending: message box text, exit status 255, also when the log cannot be written.
// The dying process works in a directory of its own, removed by its exit handler.
std::string death_dir;

void remove_death_dir()
{
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(death_dir, ignored);
}

void die_with_message(bool block_log)
{
    char tmpl[] = "/tmp/lumenta-death-XXXXXX";
    if (!mkdtemp(tmpl))
        std::exit(1);
    death_dir = tmpl;
    std::filesystem::current_path(death_dir);
    std::atexit(remove_death_dir);
    lum_test_allegro();
    lum_register_console(new lum_console(640, 480, 0, nullptr));
    if (block_log)
        std::filesystem::create_directory(LUM_LOG_FILE);
    lum_critical_hook = nullptr;
    setenv("PATH", "/nonexistent", 1); // no real message box program may wait for a click
    dup2(2, 1);                        // without one, the message text goes to stdout
    lum_critical("reporter:\nsomething %s", "broke");
}

TEST(ConsoleDeathTest, CriticalEndsTheProgramWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(die_with_message(false), ::testing::ExitedWithCode(255), "reporter:\nsomething broke");
    EXPECT_EXIT(die_with_message(true), ::testing::ExitedWithCode(255), "reporter:\nsomething broke");
}

} // namespace
