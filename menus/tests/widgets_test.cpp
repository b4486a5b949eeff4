// Menu widgets driven through Allegro's mouse globals, without a window.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "lumenta/lum_console.h"
#include "lumenta/tests/lum_test_support.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_paths.h"
#include "play/float_panel.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/menu_keys.h"
#include "menus/widgets.h"

namespace {

// Exercises the menu widgets by writing Allegro's mouse globals and calling the update functions,
// with nothing drawn. The Widgets fixture puts the shared click latch, the button and the item
// table back to a known state before each test, and FileLists adds a list of 14 rows to it. Some
// tests go through menu_logic_step, which also releases the latch; others call one widget's update
// directly and must clear the latch themselves. Listing and saving are checked against real files
// in temporary directories.
int clicks[3];
void click0() { clicks[0]++; }
void click1() { clicks[1]++; }

// Allegro once per process (other tests in this program may have started it already): on a
// display the X system, whose keyboard gives the typing test a key buffer; without one the
// system-less driver is enough for the mouse-driven tests.
void start_allegro()
{
    lum_test_allegro();
    lum_init_math();
}

class Widgets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        start_allegro();
    }
    void SetUp() override
    {
        lum_critical_hook = lum_throw_fatal;
        std::memset(clicks, 0, sizeof clicks);
        // A latch left set by an earlier test would swallow the first press of the next one.
        click_latch = 0;
        mouse_b = 0;
        clear_menu_items();
    }
    void TearDown() override { lum_critical_hook = nullptr; }

    // One logic step of a screen with no widgets of its own (fade, items, latch release).
    void step(int x, int y, int buttons)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = buttons;
        menu_logic_step(&bare);
    }

    bool done = false;
    MENU_SCREEN bare{&done, nullptr, nullptr, nullptr, false, false};
};

TEST_F(Widgets, HeldButtonClicksOnceAndAPressDraggedOntoAnItemClicksIt)
{
    add_menu_item(0, 100, 100, 256, 64, click0);
    add_menu_item(0, 100, 200, 256, 64, click1);

    // Only the first of the ten steps finds the latch open; the other nine see a button that has
    // already been used.
    for (int i = 0; i < 10; i++)
        step(150, 120, 1);
    EXPECT_EQ(clicks[0], 1);
    // A step with the button up releases the latch, so the next press counts as a new click.
    step(150, 120, 0);
    step(150, 120, 1);
    EXPECT_EQ(clicks[0], 2);
    // Still held, dragged onto the other item: the latch from the first click holds.
    step(150, 220, 1);
    EXPECT_EQ(clicks[1], 0);

    // A press that begins on empty ground and is dragged onto an item clicks it.
    step(10, 10, 0);
    // A press over empty ground sets no latch, so it is still unused when the pointer reaches the
    // item.
    step(10, 10, 1);
    step(150, 220, 1);
    EXPECT_EQ(clicks[1], 1);
    // Edges: the last pixel inside counts, the first outside does not.
    step(0, 0, 0);
    // The item covers x 100 to 355 (100 + 256 - 1) and y 100 to 163 (100 + 64 - 1), so this is its
    // bottom-right pixel.
    step(355, 163, 1);
    EXPECT_EQ(clicks[0], 3);
    step(0, 0, 0);
    step(356, 120, 1);
    EXPECT_EQ(clicks[0], 3);
}

TEST_F(Widgets, HoveredItemIsOpaqueAndFadesBackWithin21Ticks)
{
    add_menu_item(0, 100, 100, 256, 64, nullptr);
    step(150, 120, 0);
    EXPECT_TRUE(menu_items[0].hovered);
    EXPECT_FLOAT_EQ(menu_items[0].alpha, 1.0f);
    step(150, 120, 0);
    // Each step fades the item by 0.03 first and then finds it hovered, which lifts it back to
    // 1.0.
    EXPECT_FLOAT_EQ(menu_items[0].alpha, 1.0f);
    int ticks = 0;
    // From 1.0 down to 0.4 at 0.03 a step takes 20 steps, and float rounding may cost one more.
    // The limit of 100 keeps a fade that never ends from hanging the test.
    do {
        step(0, 0, 0);
        ticks++;
    } while (menu_items[0].alpha > 0.4f && ticks < 100);
    EXPECT_FALSE(menu_items[0].hovered);
    EXPECT_LE(ticks, 21);
    EXPECT_FLOAT_EQ(menu_items[0].alpha, 0.4f);
}

TEST_F(Widgets, NinthItemEndsTheProgram)
{
    for (int i = 0; i < MENU_ITEM_LIMIT; i++)
        add_menu_item(0, 0, 0, 1, 1, nullptr);
    try {
        add_menu_item(0, 0, 0, 1, 1, nullptr);
        FAIL() << "a ninth item was accepted";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Unable to add more menu items!!!\n");
    }
    // The limit is checked before the slot is written, so the refused item leaves no trace in the
    // table.
    EXPECT_FALSE(menu_items[8].used);
}

class FileLists : public Widgets {
protected:
    void SetUp() override
    {
        Widgets::SetUp();
        clear_file_list(&list);
        // Any test that works with positions relies on this area: x 40 to 309, y 15 to 266, rows
        // 18 pixels high.
        set_file_list_area(&list, 40, 15, 270, 14 * 18); // 14 rows
    }
    // One complete press and release. update_file_list never releases the latch, so it is cleared
    // here or the next press would do nothing.
    void press(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = 1;
        update_file_list(&list);
        mouse_b = 0;
        click_latch = 0;
    }
    void add(int n)
    {
        for (int i = 0; i < n; i++)
            add_file_list_entry(&list, ("levels/l" + std::to_string(i) + ".lvl").c_str());
    }
    FILE_LIST list;
    // Points inside the scroll buttons, which share x 278 to 309: up covers y 15 to 46 and is hit
    // at 25, down covers y 47 to 78 and is hit at 55.
    const int down_x = 40 + 270 - 10, down_y = 15 + 40, up_y = 15 + 10;
};

TEST_F(FileLists, EmptyRowNeitherSelectsNorHighlights)
{
    EXPECT_EQ(list.rows, 14);
    EXPECT_EQ(list.selected, 0);
    add(3);
    // y is 56, and row 2 answers from 50 to 67.
    press(60, 15 + 18 * 2 + 5);
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.hovered, 2);
    press(60, 15 + 18 * 5 + 5); // row 5 is empty
    EXPECT_EQ(list.selected, 2);
    // The highlight is worked out afresh at each update, while the selection stays until another
    // filled row is clicked.
    EXPECT_EQ(list.hovered, -1);
    // The scroll button column is not part of a row.
    press(40 + 270 - 33, 15 + 5);
    EXPECT_EQ(list.selected, 2);
}

TEST_F(FileLists, DownButtonStopsWhenTheLastEntryReachesTheTopRow)
{
    // With 10 entries the list stops at 9, the last filled one, because entry 10 is empty. With 99
    // the limit that keeps the rows inside the table comes first: 99 - 14 = 85.
    struct { int entries, presses, first; } cases[] = {
        {10, 30, 9}, {0, 5, 0}, {1, 5, 0}, {99, 200, 99 - 14},
    };
    for (const auto &c : cases) {
        // Gives each case an empty list scrolled to the top; the fixture does this only once per
        // test.
        SetUp();
        add(c.entries);
        for (int i = 0; i < c.presses; i++)
            press(down_x, down_y);
        EXPECT_EQ(list.first, c.first) << c.entries << " entries";
        // Two presses more than went down, to show that the up button stops at 0.
        for (int i = 0; i < c.presses + 2; i++)
            press(down_x, up_y);
        EXPECT_EQ(list.first, 0);
    }
}

TEST_F(FileLists, HeldScrollButtonMovesOnce)
{
    add(20);
    mouse_x = down_x;
    mouse_y = down_y;
    mouse_b = 1;
    // Nothing releases the latch between these updates, so only the first one scrolls.
    for (int i = 0; i < 5; i++)
        update_file_list(&list);
    EXPECT_EQ(list.first, 1);
}

TEST_F(FileLists, DownButtonIsTheUpPictureUpsideDown)
{
    WIDGET_RECT up, down;
    file_list_scroll_rects(&list, &up, &down);
    EXPECT_EQ(up.x1, 40 + 270 - 32);
    EXPECT_EQ(up.x2, 40 + 270);
    EXPECT_EQ(down.x1, up.x1);
    EXPECT_EQ(down.x2, up.x2);
    EXPECT_EQ(up.y1, 15);
    EXPECT_EQ(up.y2, 15 + 32);
    // Drawn with its first y below its second, so the picture's top row ends up at the bottom.
    EXPECT_EQ(down.y1, 15 + 64);
    EXPECT_EQ(down.y2, 15 + 32);
}

TEST_F(FileLists, LongNamesAreCutToTheEntry)
{
    std::string name(3000, 'n');
    add_file_list_entry(&list, name.c_str());
    EXPECT_EQ(list.count, 1);
    // One byte of the entry is kept for the terminating zero.
    EXPECT_EQ(std::strlen(list.entries[0]), static_cast<size_t>(FILE_LIST_NAME - 1));
    // The cut name must not spill into the entry after it.
    EXPECT_EQ(list.entries[1][0], '\0');
}

// A directory of files made for one test, removed afterwards.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/vorlan-menus-XXXXXX";
        path = mkdtemp(tmpl);
    }
    // Cleans up when the test's scope ends, also after a failed ASSERT, which returns from the
    // test function.
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    void touch(const std::string &name) const
    {
        FILE *f = std::fopen((path + "/" + name).c_str(), "w");
        if (f)
            std::fclose(f);
    }
};

TEST_F(FileLists, ListingIgnoresCaseAndSkipsDirectories)
{
    TempDir dir;
    // "d.txt" and "lvl" must not match: the first has another extension, the second lacks the dot.
    for (const char *n : {"a.lvl", "FOREST.LVL", "c.Lvl", "d.txt", "lvl", ".LVL"})
        dir.touch(n);
    // The name fits the pattern, so only the check for a regular file keeps it out.
    mkdir((dir.path + "/sub.lvl").c_str(), 0755);
    fill_file_list((dir.path + "/*.lvl").c_str(), &list);
    // readdir promises no order, so the names are compared as a set.
    std::set<std::string> got;
    for (int i = 0; i < list.count; i++)
        got.insert(list.entries[i]);
    // ".LVL" is what saving an empty name writes; it must be there to load again.
    EXPECT_EQ(got, (std::set<std::string>{dir.path + "/a.lvl", dir.path + "/FOREST.LVL",
                                           dir.path + "/c.Lvl", dir.path + "/.LVL"}));
    EXPECT_EQ(file_list_left_out, 0);
}

// Installed: the shipped files and the player's in one list, a name listed once; loading that
// name finds the player's file.
TEST_F(FileLists, InstalledListsHoldTheShippedFilesAndThePlayers)
{
    TempDir shared, home;
    for (const char *d : {"graphics", "levels", "episodes", "data", "data/vorlan",
                          "data/vorlan/levels", "data/vorlan/episodes"})
        mkdir(((std::string(d).rfind("data", 0) == 0 ? home.path : shared.path) + "/" + d).c_str(), 0755);
    for (const char *f : {"levels/meadow.lvl", "levels/maze.lvl", "episodes/sampler.ini"})
        shared.touch(f);
    for (const char *f : {"data/vorlan/levels/maze.lvl", "data/vorlan/levels/mine.LVL",
                          "data/vorlan/episodes/tour.ini"})
        home.touch(f);
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    const char *candidates[] = {shared.path.c_str(), nullptr};
    LUM_PATH_SETUP setup{"vorlan", "graphics", false, nullptr, candidates};
    ASSERT_TRUE(lum_paths_init(&setup));

    const struct {
        const char *pattern;
        std::set<std::string> want;
    } cases[] = {
        {"levels/*.lvl", {"levels/meadow.lvl", "levels/maze.lvl", "levels/mine.LVL"}},
        {"episodes/*.ini", {"episodes/sampler.ini", "episodes/tour.ini"}},
    };
    for (const auto &c : cases) {
        clear_file_list(&list);
        fill_file_list(c.pattern, &list);
        std::set<std::string> got(list.entries, list.entries + list.count);
        EXPECT_EQ(got, c.want) << c.pattern;
        EXPECT_EQ(list.count, static_cast<int>(c.want.size())) << c.pattern;
    }
    char real[LUM_PATH_SIZE];
    EXPECT_EQ(std::string(lum_read_path("levels/maze.lvl", real, sizeof real)),
              home.path + "/data/vorlan/levels/maze.lvl");
    EXPECT_EQ(std::string(lum_read_path("levels/meadow.lvl", real, sizeof real)),
              shared.path + "/levels/meadow.lvl");
    lum_paths_reset();
    unsetenv("XDG_DATA_HOME");
}

// Installed, the player's level of a shipped name in another case: one row, the player's, and a
// save of that name in any case writes the player's file under the shipped spelling.
TEST_F(FileLists, ShippedNamesAreOneRowAndSavedUnderTheirOwnSpelling)
{
    TempDir shared, home;
    for (const char *d : {"graphics", "levels", "data", "data/vorlan", "data/vorlan/levels"})
        mkdir(((std::string(d).rfind("data", 0) == 0 ? home.path : shared.path) + "/" + d).c_str(), 0755);
    for (const char *f : {"levels/meadow.lvl", "levels/maze.lvl", "levels/forest.lvl"})
        shared.touch(f);
    home.touch("data/vorlan/levels/MAZE.LVL"); // saved before names were matched
    setenv("XDG_DATA_HOME", (home.path + "/data").c_str(), 1);
    const char *candidates[] = {shared.path.c_str(), nullptr};
    LUM_PATH_SETUP setup{"vorlan", "graphics", false, nullptr, candidates};
    ASSERT_TRUE(lum_paths_init(&setup));

    clear_file_list(&list);
    fill_file_list("levels/*.lvl", &list);
    std::set<std::string> got(list.entries, list.entries + list.count);
    EXPECT_EQ(got, (std::set<std::string>{"levels/meadow.lvl", "levels/MAZE.LVL",
                                           "levels/forest.lvl"}));

    const struct {
        const char *typed, *saved;
    } cases[] = {
        {"Meadow", "levels/meadow.lvl"},     // the shipped spelling
        {"maze", "levels/MAZE.LVL"},         // the player's own file first
        {"meadow.txt", "levels/meadow.lvl"}, // only the name counts
        {"new", "levels/new.LVL"},           // no such level: the editor's spelling
    };
    for (const auto &c : cases) {
        char path[512];
        build_save_path(c.typed, path, sizeof path);
        resolve_save_path(path, sizeof path);
        EXPECT_STREQ(path, c.saved) << c.typed;
    }
    // Written, the player's meadow.lvl is the one the list shows and loading reads.
    char real[LUM_PATH_SIZE];
    FILE *f = std::fopen(lum_write_path("levels/meadow.lvl", real, sizeof real), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    clear_file_list(&list);
    fill_file_list("levels/*.lvl", &list);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(std::string(lum_read_path("levels/meadow.lvl", real, sizeof real)),
              home.path + "/data/vorlan/levels/meadow.lvl");
    lum_paths_reset();
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FileLists, HundredsOfFilesFillTheListAndTheRestIsLeftOut)
{
    TempDir dir;
    for (int i = 0; i < 130; i++)
        dir.touch("level" + std::to_string(i) + ".lvl");
    fill_file_list((dir.path + "/*.lvl").c_str(), &list);
    EXPECT_EQ(list.count, FILE_LIST_ENTRIES - 1);
    EXPECT_EQ(file_list_left_out, 130 - (FILE_LIST_ENTRIES - 1));
    EXPECT_EQ(list.entries[FILE_LIST_ENTRIES - 1][0], '\0');
    // Scrolling still stops at the last entry.
    for (int i = 0; i < 150; i++)
        press(down_x, down_y);
    EXPECT_EQ(list.first, FILE_LIST_ENTRIES - 1 - list.rows);
}

TEST_F(FileLists, EntriesAreInCaseBlindNameOrderBeforeTheCut)
{
    TempDir dir;
    // Created in a scrambled order, in mixed case; the directory gives them in its own order.
    std::vector<int> order;
    for (int i = 0; i < 130; i++)
        order.push_back((i * 47) % 130);
    for (int i : order) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "Level%03d.LVL" : "level%03d.lvl", i);
        dir.touch(name);
    }
    fill_file_list((dir.path + "/*.lvl").c_str(), &list);
    ASSERT_EQ(list.count, FILE_LIST_ENTRIES - 1);
    for (int i = 0; i < list.count; i++) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "Level%03d.LVL" : "level%03d.lvl", i);
        EXPECT_EQ(list.entries[i], dir.path + "/" + name) << "row " << i;
    }

    TempDir few;
    for (const char *n : {"b.lvl", "C.LVL", "A.lvl", "a.LVL"})
        few.touch(n);
    clear_file_list(&list);
    fill_file_list((few.path + "/*.lvl").c_str(), &list);
    std::vector<std::string> got(list.entries, list.entries + list.count);
    EXPECT_EQ(got, (std::vector<std::string>{few.path + "/A.lvl", few.path + "/a.LVL",
                                             few.path + "/b.lvl", few.path + "/C.LVL"}));
}

TEST_F(FileLists, PathsTooLongForAnEntryAreNotListed)
{
    TempDir dir;
    std::string deep = dir.path;
    // Each round adds 201 characters, a slash and 200 letters, until the directory alone is longer
    // than an entry can hold. Single names stay at 200 because file systems commonly stop at 255.
    while (deep.size() < FILE_LIST_NAME + 10) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    FILE *f = std::fopen((deep + "/x.lvl").c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    // The directory part does not fit the buffer in fill_file_list, which returns before reading
    // anything.
    fill_file_list((deep + "/*.lvl").c_str(), &list);
    EXPECT_EQ(list.count, 0);
}

TEST_F(FileLists, KeysMoveTheSelectionAndKeepItInView)
{
    add(40); // 14 rows shown
    start_file_list_keys(&list);
    struct { unsigned moves; int selected, first; } steps[] = {
        {MOVE_UP, 0, 0},          // already at the top
        {MOVE_DOWN, 1, 0},
        {MOVE_PAGE_DOWN, 14, 1},  // a page is the rows less one; the row stays in view
        {MOVE_LAST, 39, 26},
        {MOVE_DOWN, 39, 26},      // nothing past the last
        {MOVE_PAGE_UP, 26, 26},
        {MOVE_UP, 25, 25},
        {MOVE_FIRST, 0, 0},
    };
    for (const auto &st : steps) {
        menu_moves = st.moves | MOVE_NEXT;
        file_list_keys(&list);
        EXPECT_EQ(list.selected, st.selected) << st.moves;
        EXPECT_EQ(list.first, st.first) << st.moves;
        EXPECT_EQ(menu_moves, static_cast<unsigned>(MOVE_NEXT)) << "the list's moves are taken, Tab left";
    }
    menu_moves = 0;
}

TEST_F(FileLists, TheWheelMovesTheRowsAndTheSelectionStaysAmongThem)
{
    add(40);
    mouse_z = 0;
    start_file_list_keys(&list);
    struct { int z, first, selected; } steps[] = {
        {-2, 6, 6},    // two notches down: six rows, the selection carried to the top row
        {-20, 26, 26}, // no further than the last entry in the bottom row
        {-18, 20, 26}, // up: the selection is still shown, so it stays
        {-16, 14, 26},
        {0, 0, 13},    // the selection brought into the bottom row
        {4, 0, 13},    // nothing above the first
    };
    for (const auto &st : steps) {
        mouse_z = st.z;
        menu_moves = 0;
        file_list_keys(&list);
        EXPECT_EQ(list.first, st.first) << st.z;
        EXPECT_EQ(list.selected, st.selected) << st.z;
    }
    mouse_z = 0;
}

TEST_F(FileLists, TypedLettersFindANameOrAShownTitleCaseBlind)
{
    const char *names[] = {"levels/Alpha.lvl", "levels/beta.lvl", "levels/bravo.lvl",
                           "levels/charlie.lvl"};
    for (const char *n : names)
        add_file_list_entry(&list, n);
    auto title = [](const FILE_LIST *, int i) -> const char * { return i == 3 ? "Zig Zag" : ""; };
    struct { const char *typed; bool found; int selected; } cases[] = {
        {"b", true, 1}, {"BR", true, 2}, {"a", true, 0}, {"zig", true, 3},
        {"q", false, 3}, // nothing starts so: the selection stays
    };
    for (const auto &c : cases) {
        EXPECT_EQ(file_list_find(&list, c.typed, title), c.found) << c.typed;
        EXPECT_EQ(list.selected, c.selected) << c.typed;
    }
}

TEST(MenuMoves, APressMovesOnceAndAHeldOneRepeatsAfterItsDelayInRealTime)
{
    const unsigned moves[2] = {MOVE_DOWN, MOVE_ACTIVATE};
    const bool repeats[2] = {true, false};
    MENU_HOLD hold[2] = {};
    bool down[2] = {true, true};
    // Logic steps 20 ms apart, the first ten of them run at once after a slow frame.
    std::vector<long> times;
    for (int i = 0; i < 10; i++)
        times.push_back(1000);
    for (long t = 1020; t < 1700; t += 20)
        times.push_back(t);
    std::vector<long> fired_down, fired_enter;
    for (long t : times) {
        unsigned f = menu_moves_fired(down, hold, moves, repeats, 2, t);
        if (f & MOVE_DOWN)
            fired_down.push_back(t);
        if (f & MOVE_ACTIVATE)
            fired_enter.push_back(t);
    }
    std::vector<long> want_down = {1000};
    for (long t = 1000 + MENU_REPEAT_DELAY_MS; t < 1700; t += MENU_REPEAT_EVERY_MS)
        want_down.push_back(t);
    EXPECT_EQ(fired_down, want_down) << "the burst of steps is no time held";
    EXPECT_EQ(fired_enter, std::vector<long>{1000}) << "Enter acts once however long it is held";
    // Let go and pressed again: at once.
    down[0] = false;
    menu_moves_fired(down, hold, moves, repeats, 2, 1700);
    down[0] = true;
    EXPECT_EQ(menu_moves_fired(down, hold, moves, repeats, 2, 1720) & MOVE_DOWN,
              static_cast<unsigned>(MOVE_DOWN));
    // Held as the screen opened: nothing until it is let go and pressed anew.
    hold[1] = MENU_HOLD{false, true, 0};
    EXPECT_EQ(menu_moves_fired(down, hold, moves, repeats, 2, 1740) & MOVE_ACTIVATE, 0u);
    down[1] = false;
    menu_moves_fired(down, hold, moves, repeats, 2, 1760);
    down[1] = true;
    EXPECT_EQ(menu_moves_fired(down, hold, moves, repeats, 2, 1780) & MOVE_ACTIVATE,
              static_cast<unsigned>(MOVE_ACTIVATE));
}

TEST_F(Widgets, FocusMovesRoundTheTargetsAndEnterClicksWhereItIs)
{
    add_menu_item(0, 100, 100, 256, 64, click0);
    add_menu_item(0, 100, 200, 256, 64, click1);
    add_menu_target(10, 300, 32, 32);
    mouse_x = mouse_y = 5; // on nothing
    struct { unsigned moves; int x, y; } steps[] = {
        {MOVE_DOWN, 228, 132},   // from nothing to the first
        {MOVE_RIGHT, 228, 232},
        {MOVE_NEXT, 26, 316},    // the screen's own target after the items
        {MOVE_DOWN, 228, 132},   // round to the first
        {MOVE_UP, 26, 316},      // and back round to the last
        {MOVE_FIRST, 228, 132},
        {MOVE_LAST, 26, 316},
    };
    for (const auto &st : steps) {
        menu_moves = st.moves;
        apply_menu_moves();
        EXPECT_EQ(mouse_x, st.x) << st.moves;
        EXPECT_EQ(mouse_y, st.y) << st.moves;
        EXPECT_EQ(menu_moves, 0u);
    }
    // Enter on the second item clicks it in the next step, once.
    menu_moves = MOVE_UP;
    apply_menu_moves();
    menu_moves = MOVE_ACTIVATE;
    apply_menu_moves();
    end_menu_key_click();
    EXPECT_TRUE(menu_key_click());
    update_menu_items();
    end_menu_key_click();
    EXPECT_FALSE(menu_key_click());
    update_menu_items();
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0], 0);
}

TEST_F(Widgets, CheckBoxTogglesOncePerPress)
{
    CHECKBOX box;
    set_checkbox(&box, 100, 100, false);
    // The box is 32 pixels wide from x 100, so 131 is its last column and 132, used further down,
    // is just outside.
    mouse_x = 131;
    mouse_y = 131;
    mouse_b = 1;
    for (int i = 0; i < 5; i++)
        update_checkbox(&box);
    EXPECT_TRUE(box.ticked);
    // Stands in for the release of the button; mouse_b stays at 1, so the next update counts as a
    // new press.
    click_latch = 0;
    update_checkbox(&box);
    EXPECT_FALSE(box.ticked);
    click_latch = 0;
    mouse_x = 132;
    update_checkbox(&box);
    EXPECT_FALSE(box.ticked);
}

TEST_F(Widgets, TextFieldWidthGivesItsLength)
{
    TEXT_FIELD field;
    clear_text_field(&field);
    // The length is w / 12 - 1: 256 gives 21 - 1 = 20, 12 gives 0, 0 would give -1 and is raised
    // to 0, and 100000 would give 8332 and is cut to what the buffer holds.
    struct { int w, max; } cases[] = {{256, 20}, {12, 0}, {0, 0}, {100000, 255}};
    for (const auto &c : cases) {
        set_text_field_area(&field, 0, 0, c.w, 19);
        EXPECT_EQ(field.max_length, c.max) << c.w;
    }
}

TEST_F(Widgets, TextFieldTakesTwentyCharactersAndBackspaceStopsAtEmpty)
{
    if (!lum_test_on_x() || install_keyboard() != 0)
        GTEST_SKIP() << "no keyboard without a display";
    TEXT_FIELD field;
    clear_text_field(&field);
    set_text_field_area(&field, 0, 0, 256, 19);
    clear_keybuf();
    auto type = [&](int scancode, int ch, int times) {
        for (int i = 0; i < times; i++) {
            // Allegro packs a key as the scancode in the high byte and the character in the low
            // one. Updating after each key keeps the keyboard buffer from filling up.
            simulate_keypress(scancode << 8 | ch);
            update_text_field(&field);
        }
    };
    type(KEY_A, 'a', 19);
    type(KEY_5, '%', 1);
    type(KEY_B, 'b', 1); // the 21st character
    EXPECT_STREQ(field.text, "aaaaaaaaaaaaaaaaaaa%");
    EXPECT_EQ(field.length, 20);
    // Five more than there are characters: a backspace in an empty field must not take the length
    // below 0.
    type(KEY_BACKSPACE, 8, 25);
    EXPECT_STREQ(field.text, "");
    EXPECT_EQ(field.length, 0);
    type(KEY_C, 'c', 1);
    EXPECT_STREQ(field.text, "c");
    remove_keyboard(); // the other tests find Allegro as they expect
}

TEST(SavePath, OnlyTheNameGoesIntoTheLevelsDirectory)
{
    // Directories are dropped with either kind of slash, and only the last extension is replaced,
    // so "a.b.c" keeps "a.b". For ".." the last dot goes as an extension, which leaves "." in
    // front of ".LVL".
    struct { const char *typed, *path; } cases[] = {
        {"forest", "levels/forest.LVL"},
        {"forest.map", "levels/forest.LVL"},
        {"forest.lvl", "levels/forest.LVL"},
        {"../x", "levels/x.LVL"},
        {"/tmp/x", "levels/x.LVL"},
        {"..\\..\\x", "levels/x.LVL"},
        {"a.b.c", "levels/a.b.LVL"},
        {"", "levels/.LVL"},
        {"..", "levels/..LVL"},
    };
    for (const auto &c : cases) {
        char out[512];
        build_save_path(c.typed, out, sizeof out);
        EXPECT_STREQ(out, c.path) << c.typed;
    }
}

TEST(SavePath, AnExistingLevelIsWrittenAgainWhateverTheCaseOfItsName)
{
    TempDir dir;
    dir.touch("forest.lvl");
    struct { std::string in, out; } cases[] = {
        {dir.path + "/forest.LVL", dir.path + "/forest.lvl"},
        {dir.path + "/new.LVL", dir.path + "/new.LVL"},
    };
    for (const auto &c : cases) {
        char path[512];
        std::snprintf(path, sizeof path, "%s", c.in.c_str());
        // Rewrites the path in place when a file of that name exists in another case, so saving
        // does not leave forest.lvl and forest.LVL side by side. A new name stays as it is.
        resolve_save_path(path, sizeof path);
        EXPECT_EQ(std::string(path), c.out);
    }
}

TEST(FloatPanel, CornersCircleAtTheRadius)
{
    lum_init_math();
    FLOAT_PANEL p{};
    // With zero speeds the corners stay at angle 0, which lies straight up from the centre at (0,
    // -20).
    update_float_panel(&p, 0, 0, 0, 0, 20);
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(p.corners[k][0], 0.0f, 1e-4f);
        EXPECT_NEAR(p.corners[k][1], -20.0f, 1e-4f);
    }
    for (int i = 0; i < 500; i++) {
        update_float_panel(&p, -3, 1, -2, 2.5f, 20);
        for (int k = 0; k < 4; k++) {
            float x = p.corners[k][0], y = p.corners[k][1];
            // Compares squares, with 0.1 allowed for float rounding.
            ASSERT_LE(x * x + y * y, 20.0f * 20.0f + 0.1f);
            ASSERT_GE(p.angles[k], 0.0f);
            ASSERT_LE(p.angles[k], 360.0f);
        }
    }
    EXPECT_NE(p.corners[0][0], p.corners[1][0]); // each corner at its own speed
}

} // namespace
