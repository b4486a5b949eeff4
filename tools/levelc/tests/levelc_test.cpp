// The level tool: every shipped level compiles, decompiles to its own text and loads.
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <vector>
#include <sys/wait.h>
#include "lumenta/lum_bytes.h"

#include "world/tests/world_fixture.h"

namespace {

// Runs the built levelc program through the shell and checks its exit status, its messages and the
// files it leaves. Compiled levels are also loaded into this process with load_level, so the world
// tables can be compared with the source text. Level texts come from the source tree, from
// literals or from tiny_level, which draws boxes of blocks. The files are written under relative
// names, which the program resolves in the working directory it inherits, and run overwrites
// levelc.err each time, so a message must be read before the next run.
const std::string levelc = std::string(VORLAN_BINARY_DIR) + "/tools/levelc/levelc";

// The game's levels and the tests' own.
std::vector<std::string> shipped_levels()
{
    std::vector<std::string> names;
    for (const char *folder : {"/data/levels", "/tests/data/levels"}) {
        std::string dir = std::string(VORLAN_SOURCE_DIR) + folder;
        // A folder that cannot be opened is skipped without an error; the callers' minimum counts
        // catch a listing that comes out too short.
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d)) {
                std::string n = e->d_name;
                // The length test keeps size() - 4 from wrapping around on short names and leaves
                // out a file called just ".txt".
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
                    names.push_back(dir + "/" + n);
            }
            closedir(d);
        }
    }
    return names;
}

std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string &cmd)
{
    // Gives the wait status from system, not the plain exit code, so callers compare it only with
    // 0.
    return std::system((cmd + " 2> levelc.err").c_str());
}

class LevelTool : public WorldTest {};

} // namespace

TEST_F(LevelTool, ShippedLevelsRoundTripAndLoad)
{
    std::vector<std::string> levels = shipped_levels();
    // Without a minimum, an empty listing would skip the loop and pass.
    ASSERT_GE(levels.size(), 5u);
    for (const std::string &src : levels) {
        SCOPED_TRACE(src);
        EXPECT_EQ(0, run(levelc + " --roundtrip " + src)) << read_text("levelc.err");
        // ASSERT from here on, since each step reads the file the one before it wrote: source to
        // a.lvl, a.lvl to a.txt, a.txt to b.lvl.
        ASSERT_EQ(0, run(levelc + " " + src + " a.lvl"));
        ASSERT_EQ(0, run(levelc + " -d a.lvl a.txt"));
        ASSERT_EQ(0, run(levelc + " a.txt b.lvl"));
        EXPECT_EQ(read_text("a.lvl"), read_text("b.lvl")) << "file to text to file is exact";
        load_level("a.lvl");
        EXPECT_GT(fruit_left, 0);
    }
}

TEST_F(LevelTool, TheTestsLevelsStayOutOfTheGame)
{
    std::string tests = std::string(VORLAN_SOURCE_DIR) + "/tests/data/levels/";
    std::string game = std::string(VORLAN_GAME_DIR) + "/levels/";
    std::string built = std::string(VORLAN_BINARY_DIR) + "/test_levels/";
    int seen = 0;
    for (const std::string &src : shipped_levels()) {
        if (src.compare(0, tests.size(), tests) != 0)
            continue;
        // Cuts the folder prefix and the four characters of ".txt", so "<tests>/pit.txt" becomes
        // "pit.lvl".
        std::string name = src.substr(tests.size(), src.size() - tests.size() - 4) + ".lvl";
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::ifstream(game + name).good()) << "a fixture in the game's levels";
        EXPECT_TRUE(std::ifstream(built + name).good()) << "compiled for the tests";
        seen++;
    }
    EXPECT_GE(seen, 6);
}

TEST_F(LevelTool, TextFormat)
{
    {
        // The enclosing block closes the stream, which puts the whole text on disk before levelc
        // reads it.
        std::ofstream out("t.txt");
        out << "# two fruit on a single block\nstart 1.5 2.5 1 90\nskybox 3\n"
               "goodie apple 1.5 2.5 1.5\ngoodie life 3 4 5 12.5\nenemy hopper 1 2 3 180\n";
        for (int z = 0; z < 10; z++) {
            out << "layer " << z << "\n";
            // Rows run from y = 9 down to y = 0, so row 9 of layer 0 is y = 0. In "1a.M" the
            // columns x = 0 to 3 are tile 1, tile 10, empty and tile 48.
            for (int row = 0; row < 10; row++)
                out << (z == 0 && row == 9 ? "1a.M......" : "..........") << "\n";
        }
        // The grid has '.' at this cell; the line gives it texture 3 with solid 0, a pair that no
        // grid character in this test produces.
        out << "cell 5 5 5 3 0\n";
    }
    ASSERT_EQ(0, run(levelc + " t.txt t.lvl")) << read_text("levelc.err");
    load_level("t.lvl");
    EXPECT_EQ(1, level_map[0][0][0].texture) << "bottom row is y = 0, left column x = 0";
    EXPECT_EQ(10, level_map[1][0][0].texture);
    EXPECT_EQ(0, level_map[2][0][0].solid);
    EXPECT_EQ(48, level_map[3][0][0].texture);
    EXPECT_EQ(3, level_map[5][5][5].texture);
    EXPECT_EQ(0, level_map[5][5][5].solid);
    EXPECT_EQ(3, skybox_index);
    EXPECT_EQ(90.0f, player.heading);
    // Kinds are checked by slot: the second goodie line, "life", lands in goodies[1] as kind 3.
    EXPECT_EQ(3, goodies[1].kind);
    EXPECT_EQ(2, enemies[0].kind);
    EXPECT_EQ(1.0f, light0_diffuse[0]);
    EXPECT_EQ(0.5f, light1_diffuse[2]) << "default lights";

    // Each text breaks one rule, and error is a part of the expected message, searched for
    // anywhere in the output.
    struct CASE {
        const char *text;
        const char *error;
    } bad[] = {
        {"goodie apple 1 1 1\n", "no start line"},
        {"start 1 1 1 0\nlayer 1\n", "expected \"layer 0\""},
        {"start 1 1 1 0\nlayer 0\n.........\n", "exactly 10 characters"},
        {"start 1 1 1 0\nlayer 0\n....N.....\n", "'N' names no tile"},
        {"start 1 1 1 0\ngoodie pear 1 1 1\n", "unknown goodie kind"},
        {"start 1 1 1 0\nskybox 5\n", "skybox needs a number from 0 to 4"},
        {"start 1 1 x 0\n", "start needs x y z heading"},
        {"start 1 1 1 0\nenemy walker 1 1 1\n", "enemy needs a kind"},
        {"start 1 1 1 0\nwall 1\n", "unknown line"},
    };
    for (const CASE &c : bad) {
        SCOPED_TRACE(c.text);
        // The temporary stream is destroyed at the end of the statement, so the file is closed
        // before levelc runs.
        std::ofstream("bad.txt") << c.text;
        EXPECT_NE(0, run(levelc + " bad.txt bad.lvl"));
        EXPECT_NE(std::string::npos, read_text("levelc.err").find(c.error)) << read_text("levelc.err");
        // A rejected text must leave no output. All cases share the name bad.lvl, so a file
        // written by one would fail the later ones too.
        EXPECT_EQ(0, std::system("test ! -e bad.lvl"));
    }
    std::string many = "start 1 1 1 0\n";
    for (int i = 0; i < 30; i++)
        many += "goodie apple 1 1 1\n";
    std::ofstream("bad.txt") << many;
    EXPECT_NE(0, run(levelc + " bad.txt bad.lvl"));
    EXPECT_NE(std::string::npos, read_text("levelc.err").find("line 31: more than 29 goodies"));
}

namespace {

struct BLOCKS {
    int x0, x1, y0, y1, z0, z1; // inclusive ranges of solid cells
};

// A level text with the given items and boxes of tile 1.
std::string tiny_level(const std::string &items, std::initializer_list<BLOCKS> boxes)
{
    std::string text = items;
    for (int z = 0; z < 10; z++) {
        text += "layer " + std::to_string(z) + "\n";
        // The top text row is y = 9, as the format wants; counting up would mirror the boxes in y.
        for (int y = 9; y >= 0; y--) {
            for (int x = 0; x < 10; x++) {
                bool solid = false;
                // A cell is solid when at least one box holds it, so boxes may overlap or touch.
                for (const BLOCKS &b : boxes)
                    solid = solid || (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1 &&
                                      z >= b.z0 && z <= b.z1);
                text += solid ? '1' : '.';
            }
            text += "\n";
        }
    }
    return text;
}

// Fills layer 0, so its top is at z = 1 and an item standing on it has z = 1.
const BLOCKS floor0 = {0, 9, 0, 9, 0, 0};

} // namespace

TEST_F(LevelTool, CheckFindsUnplayableLevels)
{
    // Heights count from the floor top at z = 1: a box over layers 1 to 2 has its top at z = 3,
    // two layers up, and one over 1 to 3 is three up. Gaps count empty columns: solid x of 0 to 2
    // and 6 to 9 leaves 3, 4 and 5. A start at z = 0.5 is reported as outside the world, not as
    // inside a block, because the check for z below 1 comes first.
    struct CASE {
        const char *name;
        std::string text;
        const char *problem; // nullptr: playable
    } cases[] = {
        {"flat", tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 1.5\n", {floor0}), nullptr},
        {"two layers up is a jump",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 3.5\n", {floor0, {6, 9, 0, 9, 1, 2}}),
         nullptr},
        {"three layers up is too high",
         tiny_level("start 1.5 1.5 1 0\ngoodie banana 8.5 8.5 4.5\n", {floor0, {6, 9, 0, 9, 1, 3}}),
         "cell (8, 8, 4): banana cannot be reached from the start"},
        {"three layers with the long-jump pad",
         tiny_level("start 1.5 1.5 1 0\ngoodie longjump 3.5 1.5 1.5\ngoodie banana 8.5 8.5 4.5\n",
                    {floor0, {6, 9, 0, 9, 1, 3}}),
         nullptr},
        {"a gap of three is jumped",
         tiny_level("start 0.5 5.5 1 90\ngoodie donut 8.5 5.5 1.5\n", {{0, 2, 0, 9, 0, 0}, {6, 9, 0, 9, 0, 0}}),
         nullptr},
        {"a gap of six is not",
         tiny_level("start 0.5 5.5 1 90\ngoodie donut 8.5 5.5 1.5\n", {{0, 1, 0, 9, 0, 0}, {8, 9, 0, 9, 0, 0}}),
         "cell (8, 5, 1): donut cannot be reached from the start"},
        {"fruit high in the air",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 5.5 5.5 6.5\n", {floor0}),
         "cell (5, 5, 6): apple cannot be reached from the start"},
        {"fruit down a hole is reached by falling",
         tiny_level("start 1.5 1.5 3 0\ngoodie apple 8.5 8.5 1.5\n", {floor0, {0, 5, 0, 9, 1, 2}}),
         nullptr},
        {"start inside a block",
         tiny_level("start 1.5 1.5 0.5 0\ngoodie apple 8.5 8.5 1.5\n", {floor0}),
         "cell (1, 1, 0): the player start is outside the world"},
        {"start in the air",
         tiny_level("start 1.5 1.5 3 0\ngoodie apple 8.5 8.5 1.5\n", {floor0}),
         "cell (1, 1, 3): the player start is not on solid ground"},
        {"goodie inside a block",
         tiny_level("start 1.5 1.5 1 0\ngoodie hourglass 5.5 5.5 0.5\ngoodie apple 8.5 8.5 1.5\n", {floor0}),
         "cell (5, 5, 0): hourglass sits inside a block"},
        {"enemy without ground",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 1.5\nenemy walker 5.5 5.5 0.5 0\n", {floor0}),
         "cell (5, 5, 0): walker stands inside a block"},
        {"enemy inside a block",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 1.5\nenemy hopper 5.5 5.5 1 0\n",
                    {floor0, {5, 5, 5, 5, 1, 1}}),
         "cell (5, 5, 1): hopper stands inside a block"},
        {"enemy pacing a single block top only turns on the spot",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 1.5\nenemy walker 5.5 5.5 3 0\n",
                    {floor0, {5, 5, 5, 5, 1, 2}}),
         "cell (5, 5, 3): walker can never move off the block it stands on"},
        {"walking enemy",
         tiny_level("start 1.5 1.5 1 0\ngoodie apple 8.5 8.5 1.5\nenemy poisoner 5.5 5.5 1 0\n", {floor0}),
         nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream("tiny.txt") << c.text;
        int rc = run(levelc + " --check tiny.txt tiny.lvl");
        std::string err = read_text("levelc.err");
        if (!c.problem) {
            EXPECT_EQ(0, rc) << err;
            EXPECT_EQ(0, std::system("test -e tiny.lvl"));
        } else {
            EXPECT_NE(0, rc);
            // The prefix is the file's base name as levelc prints it, followed directly by the
            // cell, so a problem reported for another cell does not match.
            EXPECT_NE(std::string::npos, err.find(std::string("tiny.txt: ") + c.problem)) << err;
            EXPECT_EQ(0, std::system("test ! -e tiny.lvl")) << "nothing is written";
        }
        // Removed after each case, or the output of a playable level would break the "nothing is
        // written" check of the next unplayable one.
        std::remove("tiny.lvl");
    }
}

// A compile that cannot write its file fails, and the file that was there stays.
TEST_F(LevelTool, CompileOntoAFullDiskFailsAndKeepsTheOldFile)
{
    const std::string src = std::string(VORLAN_SOURCE_DIR) + "/data/levels/citadel.txt";
    std::ofstream("out.lvl") << "old";
    // A file-size limit of 0 stands for the full disk; what the tool says comes through a pipe,
    // which the limit does not touch.
    std::string cmd = "trap '' XFSZ; ulimit -f 0; exec " + levelc + " " + src + " out.lvl 2>&1";
    // An ignored XFSZ signal stays ignored across exec, so a write over the limit fails with an
    // error that levelc can report instead of killing it. The exec also replaces the shell, so
    // pclose returns the status of levelc itself.
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[256];
    // Reads to the end of the output before pclose, so levelc is never cut off while still writing
    // its message.
    while (std::fgets(buf, sizeof buf, p))
        said += buf;
    int status = pclose(p);
    // Asks for a normal exit with a nonzero code; death by a signal would also give a nonzero
    // status but does not count.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_NE(std::string::npos, said.find("Unable to save level to file \"out.lvl\": File too large")) << said;
    EXPECT_EQ("old", read_text("out.lvl"));
}

// The game ignores a goodie's spin, so a file may hold NaN or 1e7 there: decompiling writes
// text the compiler takes back to the same bytes.
TEST_F(LevelTool, AnySpinDecompilesToTextThatCompilesBack)
{
    std::ofstream("s.txt") << tiny_level("start 1.5 1.5 1 0\ngoodie apple 2.5 2.5 1.5\n", {floor0});
    ASSERT_EQ(0, run(levelc + " s.txt s.lvl")) << read_text("levelc.err");
    // Raw bits rather than float literals, because the test is about exact bytes: two NaNs that
    // differ in sign and payload, 1e7 and positive infinity.
    const std::uint32_t spins[] = {0x7fc00000u, 0xffc00001u, 0x4b189680u /* 1e7 */, 0x7f800000u};
    for (std::uint32_t bits : spins) {
        SCOPED_TRACE(bits);
        load_level("s.lvl");
        // Set after load_level, which ignores the stored spin, and before save_level, which writes
        // it to the file.
        goodies[0].angle = lum_bits_to_float(bits);
        save_level("odd.lvl");
        ASSERT_EQ(0, run(levelc + " -d odd.lvl odd.txt"));
        ASSERT_EQ(0, run(levelc + " odd.txt back.lvl")) << read_text("levelc.err");
        // Compares bytes, since a NaN is unequal even to itself as a float; the NaN's sign and
        // payload must survive the text as well.
        EXPECT_EQ(read_text("odd.lvl"), read_text("back.lvl"));
    }
}
