// The level file: every field survives a save and load, the packed stream matches Allegro's own
// packer, and damaged files are refused whole.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "world/level_file.h"
#include "world/skybox.h"
#include "world/tests/world_fixture.h"
#include "tests/support/full_disk.h"
#include <sys/stat.h>

namespace {

// Builds an unpacked level stream byte by byte, independently of the game's writer.
struct STREAM {
    // The finished stream is 44 bytes of header, a goodie count and its entries, an enemy count
    // and its entries, then 1000 cells of 5 bytes. Tests append the parts in that order.
    std::vector<unsigned char> bytes;
    // Lowest byte first, so 7 becomes 07 00 00 00. The shift is done on an unsigned value to keep
    // negative counts well defined: -1 becomes four bytes of ff.
    void i32(int v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * i)));
    }
    void f32(float f)
    {
        int v;
        // Copies the bit pattern and not the value: 1.5f goes out as 00 00 c0 3f, where a cast to
        // int would have stored 1.
        std::memcpy(&v, &f, 4);
        i32(v);
    }
    void u8(unsigned char v) { bytes.push_back(v); }

    // Header with the given skybox and start; counts and entries follow by hand.
    void header(int skybox = 2)
    {
        // Three colour parts for light 0, then three for light 1, without alpha. With the skybox
        // number and the start's x, y, z and heading this makes 24 + 4 + 16 = 44 bytes.
        for (float c : {0.25f, 0.5f, 0.75f, 1.0f, 0.125f, 0.0f})
            f32(c);
        i32(skybox);
        for (float v : {1.5f, 2.5f, 3.0f, 90.0f})
            f32(v);
    }
    // One entry of 20 bytes. Goodies and enemies share this layout; the angle is a goodie's spin
    // or an enemy's heading.
    void item(int kind, float a, float x, float y, float z)
    {
        i32(kind);
        f32(a);
        f32(x);
        f32(y);
        f32(z);
    }
    // Cells run with z fastest and x slowest, so cell (x, y, z) has the index 100x + 10y + z. The
    // default of -1 matches no index and leaves the grid empty; otherwise the chosen cell gets
    // texture 7 and is solid.
    void cells(int solid_at = -1)
    {
        for (int i = 0; i < 1000; i++) {
            i32(i == solid_at ? 7 : 0);
            u8(i == solid_at ? 1 : 0);
        }
    }
};

// A file that cannot be opened reads as an empty vector, so a missing file shows up in the
// caller's comparison.
std::vector<unsigned char> read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

// Packs a raw stream with Allegro's own command-line packer.
void pack_with_tool(const std::vector<unsigned char> &raw, const char *out)
{
    // The assertion below it returns from this helper only; the calling test goes on after a
    // failed pack.
    write_all("raw.bin", raw);
    std::string cmd = std::string("pack raw.bin ") + out + " > /dev/null";
    ASSERT_EQ(0, std::system(cmd.c_str()));
}

// EXPECT is used because gtest's ASSERT macros need a function returning void.
std::vector<unsigned char> unpack_with_tool(const char *file)
{
    std::string cmd = std::string("pack u ") + file + " unpacked.bin > /dev/null";
    EXPECT_EQ(0, std::system(cmd.c_str()));
    return read_all("unpacked.bin");
}

// Returns the text of the FATAL that load_level throws, or an empty string if the level loads.
// Other exceptions pass through and fail the test.
std::string load_failure(const char *path)
{
    try {
        load_level(path);
    } catch (const FATAL &e) {
        return e.what();
    }
    return "";
}

class LevelFile : public WorldTest {};

} // namespace

TEST_F(LevelFile, EmptyLevelIs5052BytesUnpackedAndLoadsEmpty)
{
    save_level("empty.lvl");
    std::vector<unsigned char> raw = unpack_with_tool("empty.lvl");
    // 44 bytes of header, two counts of 4 and 1000 cells of 5 bytes: 44 + 8 + 5000.
    EXPECT_EQ(5052u, raw.size());
    EXPECT_EQ(0, std::system("test ! -e empty.lvl.tmp"));

    // Put into the world after the save, so the checks below show that loading replaces what was
    // there and does not add to it.
    add_goodie(0, 1, 1, 1);
    load_level("empty.lvl");
    EXPECT_EQ(0, fruit_left);
    for (const GOODIE &g : goodies)
        EXPECT_FALSE(g.alive);
    for (const ENEMY &e : enemies)
        EXPECT_FALSE(e.alive);
    EXPECT_STREQ("empty.lvl", current_level_path);
}

TEST_F(LevelFile, SaveAndLoadKeepEveryField)
{
    const float l0[3] = {0.1f, 0.2f, 0.3f}, l1[3] = {0.4f, 0.5f, 0.6f};
    std::memcpy(light0_diffuse, l0, sizeof l0);
    std::memcpy(light1_diffuse, l1, sizeof l1);
    light0_diffuse[3] = 0.9f; // alpha is not stored and survives a load
    skybox_index = 4;
    place_player(2.5f, 3.5f, 4.0f, 270.0f);
    player_start[0] = 9.0f;
    // One goodie of each kind, at x = 1.5 to 6.5. Kinds 0 to 2 are fruit, which gives the fruit
    // count of 3 after the load.
    for (int k = 0; k < 6; k++)
        add_goodie(k, 1.5f + k, 2.5f, 1.5f);
    // Maximum speed and friction are passed as zero because the file does not hold them; loading
    // must supply them from the kind.
    add_enemy(nullptr, 0, 1.5f, 1.5f, 1.0f, 0.0f, 0, 0);
    add_enemy(nullptr, 1, 2.5f, 1.5f, 2.0f, 90.0f, 0, 0);
    add_enemy(nullptr, 2, 3.5f, 1.5f, 3.0f, 180.0f, 0, 0);
    set_map_cell(0, 0, 0, 5, 1);
    set_map_cell(9, 9, 9, 48, 1);
    set_map_cell(3, 4, 5, 17, 0); // texture without a block: kept, not solid
    save_level("all.lvl");

    // The world is wiped before loading, so a field the loader passed over would keep its wiped
    // value and fail below.
    clear_map();
    clear_goodies();
    clear_enemies();
    light0_diffuse[0] = light1_diffuse[2] = 0.0f;
    skybox_index = 0;
    place_player(0, 0, 0, 0);
    // Set again after place_player, so between here and the check only load_level could have
    // changed it.
    player_start[0] = 9.0f;
    // The detour through levels/ names the same file by a path with directories in it.
    load_level("levels/../all.lvl");

    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(l0[i], light0_diffuse[i]);
        EXPECT_EQ(l1[i], light1_diffuse[i]);
    }
    EXPECT_EQ(0.9f, light0_diffuse[3]);
    EXPECT_EQ(4, skybox_index);
    // The index and the pointer must change together.
    EXPECT_EQ(&skyboxes[4], current_skybox);
    EXPECT_EQ(2.5f, player.x);
    EXPECT_EQ(3.5f, player.y);
    EXPECT_EQ(4.0f, player.z);
    EXPECT_EQ(270.0f, player.heading);
    EXPECT_EQ(9.0f, player_start[0]) << "loading never sets the respawn point";
    EXPECT_EQ(3, fruit_left);
    for (int k = 0; k < 6; k++) {
        EXPECT_TRUE(goodies[k].alive);
        EXPECT_EQ(k, goodies[k].kind);
        EXPECT_EQ(1.5f + k, goodies[k].x);
        EXPECT_EQ(2.5f, goodies[k].y);
        EXPECT_EQ(goodie_model(k), goodies[k].model);
    }
    // Expected maximum speed by kind: the poisoner, kind 1, is the slow one.
    const float speeds[3] = {0.1f, 0.04f, 0.1f};
    for (int k = 0; k < 3; k++) {
        EXPECT_TRUE(enemies[k].alive);
        EXPECT_EQ(k, enemies[k].kind);
        EXPECT_EQ(1.5f + k, enemies[k].x);
        EXPECT_EQ(1.0f + k, enemies[k].z);
        // The file has no base height of its own; it is taken from the stored z.
        EXPECT_EQ(1.0f + k, enemies[k].base_z);
        EXPECT_EQ(90.0f * k, enemies[k].heading);
        EXPECT_EQ(speeds[k], enemies[k].max_speed);
        EXPECT_EQ(0.01f, enemies[k].friction);
        // enemy_starts must hold the loaded position and heading too.
        EXPECT_EQ(enemies[k].x, enemy_starts[k].x);
        EXPECT_EQ(enemies[k].heading, enemy_starts[k].heading);
    }
    EXPECT_EQ(5, level_map[0][0][0].texture);
    EXPECT_EQ(48, level_map[9][9][9].texture);
    EXPECT_EQ(17, level_map[3][4][5].texture);
    EXPECT_EQ(0, level_map[3][4][5].solid);
    // The solid query has to agree with the map's own flag: a texture alone does not block.
    EXPECT_EQ(0, map_cell_solid(3, 4, 5));

    // Saved again unchanged, the file is the same stream (goodie spins aside).
    std::vector<unsigned char> first = unpack_with_tool("all.lvl");
    save_level("again.lvl");
    std::vector<unsigned char> second = unpack_with_tool("again.lvl");
    ASSERT_EQ(first.size(), second.size());
    // Six goodies and three enemies add nine entries of 20 bytes, 5232 bytes in all.
    EXPECT_EQ(5052u + 20 * 9, second.size());
    // Goodie entries begin at byte 48, after the header and the goodie count, and the angle
    // follows the 4-byte kind. For g = 2 that is byte 92. Both copies are zeroed there, so the
    // rest can be compared whole.
    for (int g = 0; g < 6; g++) // spin angles are new random ones
        std::memset(&first[48 + 20 * g + 4], 0, 4), std::memset(&second[48 + 20 * g + 4], 0, 4);
    EXPECT_TRUE(first == second);
}

TEST_F(LevelFile, GoodiesAndEnemiesAreWrittenInSlotOrder)
{
    // Of the 31 goodies, number 29 lands in slot 0 and number 30 in slot 1, so 29 entries are
    // written.
    for (int i = 0; i < 31; i++) // the ring wraps after slot 28: slots 0 and 1 are overwritten
        add_goodie(i % 3, static_cast<float>(i), 0, 0);
    save_level("ring.lvl");
    std::vector<unsigned char> raw = unpack_with_tool("ring.lvl");
    ASSERT_EQ(5052u + 20 * 29, raw.size());
    // Skips the kind and the angle, 8 bytes, to read an entry's x. Entry 2 has it at byte 48 + 40
    // + 8 = 96.
    auto x_of = [&](int entry) {
        float f;
        std::memcpy(&f, &raw[48 + 20 * entry + 8], 4);
        return f;
    };
    EXPECT_EQ(29.0f, x_of(0));
    EXPECT_EQ(30.0f, x_of(1));
    EXPECT_EQ(2.0f, x_of(2));
}

TEST_F(LevelFile, FilePackedByAllegrosPackerLoads)
{
    // The stream is built by hand and packed by the tool, so this checks the loader without
    // relying on save_level.
    STREAM s;
    s.header(3);
    s.i32(2);
    s.item(2, 45.0f, 4.5f, 5.5f, 1.5f);
    s.item(5, 0.0f, 6.5f, 5.5f, 1.5f);
    s.i32(1);
    s.item(7, 180.0f, 1.5f, 8.5f, 1.0f); // unknown kind walks as the hopper
    s.cells(5 * 100 + 6 * 10 + 0);       // cell (5, 6, 0)
    // The three entries written above add 60 bytes to the size of an empty level.
    ASSERT_EQ(5052u + 60, s.bytes.size());
    pack_with_tool(s.bytes, "packed.lvl");

    load_level("packed.lvl");
    EXPECT_EQ(0.25f, light0_diffuse[0]);
    EXPECT_EQ(0.125f, light1_diffuse[1]);
    EXPECT_EQ(3, skybox_index);
    EXPECT_EQ(90.0f, player.heading);
    // The goodie of kind 5 is a power-up and is not counted as fruit.
    EXPECT_EQ(1, fruit_left);
    EXPECT_EQ(2, goodies[0].kind);
    EXPECT_EQ(5, goodies[1].kind);
    EXPECT_EQ(6.5f, goodies[1].x);
    // Stored as 7 but kept as 2, with the hopper's speed.
    EXPECT_EQ(2, enemies[0].kind);
    EXPECT_EQ(0.1f, enemies[0].max_speed);
    EXPECT_EQ(180.0f, enemies[0].heading);
    EXPECT_EQ(7, level_map[5][6][0].texture);
    EXPECT_EQ(1, map_cell_solid(5, 6, 0));
    // The same cell with x and y swapped must be empty, which catches a loader that reads the grid
    // in the wrong order.
    EXPECT_EQ(0, map_cell_solid(6, 5, 0));
}

TEST_F(LevelFile, DamagedFilesAreRefusedAndLeaveTheWorldAlone)
{
    struct CASE {
        const char *name;
        // A plain function pointer is enough, as lambdas without captures convert to it.
        std::vector<unsigned char> (*build)();
        // The part of the message that follows the file name, without the closing exclamation
        // mark.
        const char *reason;
    };
    // Apart from the cut streams, each case is complete but for its one defect, so the reason has
    // to name that defect. Skybox numbers are stored from 0 while the message counts from 1: index
    // 4 is the last one accepted, and 5 is refused.
    static const CASE cases[] = {
        {"empty stream", [] { return std::vector<unsigned char>(); }, "is cut short"},
        {"cut in the header", [] { STREAM s; s.header(); s.bytes.resize(30); return s.bytes; },
         "is cut short"},
        {"cut in a goodie",
         [] { STREAM s; s.header(); s.i32(1); s.i32(0); s.f32(0); return s.bytes; },
         "is cut short"},
        {"cut in the cells",
         [] { STREAM s; s.header(); s.i32(0); s.i32(0); s.cells(); s.bytes.pop_back(); return s.bytes; },
         "is cut short"},
        {"trailing data",
         [] { STREAM s; s.header(); s.i32(0); s.i32(0); s.cells(); s.u8(0); return s.bytes; },
         "has data after its last block"},
        {"skybox 5", [] { STREAM s; s.header(5); s.i32(0); s.i32(0); s.cells(); return s.bytes; },
         "names a skybox outside 1 to 5"},
        {"skybox -1", [] { STREAM s; s.header(-1); s.i32(0); s.i32(0); s.cells(); return s.bytes; },
         "names a skybox outside 1 to 5"},
        {"negative goodie count",
         [] { STREAM s; s.header(); s.i32(-1); s.i32(0); s.cells(); return s.bytes; },
         "holds a goodie count outside 0 to 29"},
        {"30 goodies",
         [] { STREAM s; s.header(); s.i32(30); for (int i = 0; i < 30; i++) s.item(0, 0, 1, 1, 1);
              // Thirty entries really follow the count, so it is refused for being over 29 and not
              // because the data runs out.
              s.i32(0); s.cells(); return s.bytes; },
         "holds a goodie count outside 0 to 29"},
        {"huge goodie count",
         [] { STREAM s; s.header(); s.i32(0x7fffffff); s.i32(0); s.cells(); return s.bytes; },
         "holds a goodie count outside 0 to 29"},
        {"16 enemies",
         [] { STREAM s; s.header(); s.i32(0); s.i32(16); for (int i = 0; i < 16; i++) s.item(0, 0, 1, 1, 1);
              // As with the goodies, the sixteen entries are present and the count alone is at
              // fault.
              s.cells(); return s.bytes; },
         "holds an enemy count outside 0 to 15"},
        {"negative enemy count",
         [] { STREAM s; s.header(); s.i32(0); s.i32(-5); s.cells(); return s.bytes; },
         "holds an enemy count outside 0 to 15"},
        {"goodie kind 6",
         [] { STREAM s; s.header(); s.i32(1); s.item(6, 0, 1, 1, 1); s.i32(0); s.cells(); return s.bytes; },
         "holds a goodie of unknown kind"},
        {"goodie kind -1",
         [] { STREAM s; s.header(); s.i32(1); s.item(-1, 0, 1, 1, 1); s.i32(0); s.cells(); return s.bytes; },
         "holds a goodie of unknown kind"},
        {"enemy at NaN",
         [] { STREAM s; s.header(); s.i32(0); s.i32(1); s.item(0, 0, 0.0f / 0.0f, 1, 1); s.cells(); return s.bytes; },
         "has an enemy at a broken position"},
        {"goodie far away",
         [] { STREAM s; s.header(); s.i32(1); s.item(0, 0, 1, 3e9f, 1); s.i32(0); s.cells(); return s.bytes; },
         "has a goodie at a broken position"},
    };

    // A good level is loaded first; no refused file may change any of it.
    set_map_cell(2, 2, 2, 9, 1);
    add_goodie(1, 5, 5, 5);
    add_enemy(nullptr, 1, 4, 4, 4, 0, 0.04f, 0.01f);
    skybox_index = 1;
    // The good level differs from the header of the bad streams, which mostly have skybox 2 and
    // start at x = 1.5. A loader that applied the header before it checked the rest would be
    // caught below.
    place_player(6, 6, 6, 0);
    save_level("good.lvl");
    load_level("good.lvl");

    for (const CASE &c : cases) {
        SCOPED_TRACE(c.name);
        // The tool packs the damaged stream properly, so the damage is met when the contents are
        // read and not when the file is opened.
        pack_with_tool(c.build(), "levels/bad.lvl");
        std::string message = load_failure("levels/bad.lvl");
        // The message gives the file name without its directory.
        EXPECT_EQ(std::string("load_level():\nLevel file \"bad.lvl\" ") + c.reason + "!", message);
        EXPECT_EQ(1, level_map[2][2][2].solid);
        EXPECT_EQ(1, fruit_left);
        EXPECT_TRUE(goodies[0].alive);
        EXPECT_TRUE(enemies[0].alive);
        EXPECT_EQ(1, skybox_index);
        EXPECT_EQ(6.0f, player.x);
        // The path of the current level must stay that of the last successful load.
        EXPECT_STREQ("good.lvl", current_level_path);
    }

    EXPECT_EQ("Unable to load level from a file \"missing.lvl\"!",
              load_failure("levels/missing.lvl"));
    // Written without packing, so it is refused at opening, with the same message as a missing
    // file.
    write_all("plain.lvl", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'e', 'v', 'e', 'l'});
    EXPECT_EQ("Unable to load level from a file \"plain.lvl\"!",
              load_failure("plain.lvl"));
}

// Each failure keeps the old file byte for byte and names the file and the system's reason;
// save_level makes it fatal, save_level_checked (the editor's) only reports it.
TEST_F(LevelFile, FailedSaveKeepsTheOldFileAndReports)
{
    add_goodie(0, 1, 1, 1);
    save_level("keep.lvl");
    // The old file's bytes are kept for comparison; the goodie and the blocks added next make the
    // new level differ from it.
    std::vector<unsigned char> before = read_all("keep.lvl");
    add_goodie(1, 2, 2, 2);
    for (int i = 0; i < 20; i++)
        set_map_cell(i % 10, i / 10, 3, 1 + i, 1); // the new level packs larger than 512 bytes

    char message[600] = "";
    {
        // The limit is held by an object that lives for this block only. The last save of this
        // test, of the same large level, relies on it being gone.
        FILE_SIZE_LIMIT full(512);
        EXPECT_FALSE(save_level_checked("keep.lvl", message, sizeof message));
    }
    EXPECT_STREQ("Unable to save level to file \"keep.lvl\": File too large", message);
    EXPECT_TRUE(before == read_all("keep.lvl"));
    EXPECT_EQ(fruit_left, 2) << "the world is left as it was";

    struct Case {
        const char *path, *message;
    } cases[] = {
        {"dir.lvl", "Unable to save level to file \"dir.lvl\": Is a directory"},
        {"no_such_dir/x.lvl", "Unable to save level to file \"x.lvl\": No such file or directory"},
    };
    // dir.lvl becomes a directory that is not empty, so a level cannot be put in its place.
    // no_such_dir is not created at all.
    ASSERT_EQ(0, std::system("mkdir -p dir.lvl/inside"));
    for (const Case &c : cases) {
        try {
            save_level(c.path);
            // Reached only if save_level returned instead of throwing.
            ADD_FAILURE() << c.path << " saved";
        } catch (const FATAL &e) {
            EXPECT_STREQ(c.message, e.what());
        }
    }
    // ls -A also lists names that begin with a dot, which a plain ls would hide; the test passes
    // when grep finds none.
    EXPECT_EQ(0, std::system("test -z \"$(ls -A | grep '^\\.lum-')\"")) << "no temporary left";
    EXPECT_TRUE(save_level_checked("keep.lvl", message, sizeof message)) << message;
}

TEST_F(LevelFile, SaveOntoAFullDiskSaysSoAndSucceedsWithRoom)
{
    ASSERT_EQ(0, std::system("mkdir disk"));
    // Mounting needs rights that an ordinary user lacks, so the test is skipped there and does not
    // fail.
    if (!mount_full_tmpfs(dir + "/disk"))
        GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    add_goodie(0, 1, 1, 1);
    char message[600] = "";
    // From here to the unmount the checks are EXPECTs: a failed one still reaches unmount_tmpfs,
    // while an ASSERT would return with the disk mounted.
    EXPECT_FALSE(save_level_checked("disk/full.LVL", message, sizeof message));
    EXPECT_STREQ("Unable to save level to file \"full.LVL\": No space left on device", message);
    // After the failed save neither the level nor a temporary file may be left; the filler that
    // takes up the disk is the one entry allowed.
    EXPECT_EQ(0, std::system("test ! -e disk/full.LVL && test -z \"$(ls -A disk | grep -v filler)\""));
    make_room(dir + "/disk");
    // The same save with the same world succeeds once there is room, so the failure left nothing
    // behind that blocks it.
    EXPECT_TRUE(save_level_checked("disk/full.LVL", message, sizeof message)) << message;
    load_level("disk/full.LVL");
    EXPECT_EQ(fruit_left, 1);
    unmount_tmpfs(dir + "/disk");
}

TEST_F(LevelFile, APipeIsNeverOpenedAsALevel)
{
    // Opening a pipe for reading waits until someone writes to it. Nobody does here, so a loader
    // that opened it would hang the test.
    ASSERT_EQ(0, mkfifo("pipe.lvl", 0644));
    EXPECT_EQ("Unable to load level from a file \"pipe.lvl\"!", load_failure("pipe.lvl"));
}

TEST_F(LevelFile, StoredTileNumbersFollowTheTileTable)
{
    // A renderer that handed out other names than 1..48: files still hold tile numbers.
    for (int i = 0; i < MAX_TILES; i++)
        tiles[i] = 1000 + i;
    tile_count = MAX_TILES;
    // The map holds the renderer's name, 1006, while the file must hold its place in the table
    // counted from 1, which is 7.
    set_map_cell(1, 2, 3, tiles[6], 1); // tile 7
    save_level("named.lvl");
    std::vector<unsigned char> raw = unpack_with_tool("named.lvl");
    int stored;
    // Without goodies or enemies the cells begin at byte 52. Cell (1, 2, 3) has index 123, so its
    // texture is at 52 + 615 = 667.
    std::memcpy(&stored, &raw[52 + 5 * (1 * 100 + 2 * 10 + 3)], 4);
    EXPECT_EQ(7, stored);

    clear_map();
    load_level("named.lvl");
    // Loading goes the other way: the stored 7 is looked up in the table and gives 1006 again.
    EXPECT_EQ(1006, level_map[1][2][3].texture);

    // With the identity table the numbers pass straight through.
    for (int i = 0; i < MAX_TILES; i++)
        tiles[i] = i + 1;
    // The same file now gives 7, since the table in force at loading decides the name.
    load_level("named.lvl");
    EXPECT_EQ(7, level_map[1][2][3].texture);
}

TEST_F(LevelFile, ExtraLivesAreLeftOutOfFreePlayButNotTheEditor)
{
    // An extra life on either side of the fruit: leaving them out must also close the gap, so that
    // the fruit moves from slot 1 to slot 0.
    add_goodie(3, 1, 1, 1);
    add_goodie(0, 2, 2, 2);
    add_goodie(3, 3, 3, 3);
    save_level("lives.lvl");

    free_play = true;
    load_level("lives.lvl");
    EXPECT_TRUE(goodies[0].alive);
    EXPECT_EQ(0, goodies[0].kind);
    EXPECT_FALSE(goodies[1].alive);
    EXPECT_EQ(1, fruit_left);

    // free_play is still set, so this shows that the editor's mode takes precedence: an author
    // must see all three goodies.
    editor_mode = true;
    load_level("lives.lvl");
    EXPECT_EQ(3, goodies[0].kind);
    EXPECT_TRUE(goodies[2].alive);
}

TEST_F(LevelFile, DebugLogNamesOnlyTheFileName)
{
    lum_console log_console(640, 480, 0, nullptr);
    // The console is a local object, so lum_registered is set back to null before the test ends;
    // otherwise it would point at a destroyed console.
    lum_register_console(&log_console);
    // Logging is on just around the save and the load, and the goodie and the enemy give the two
    // counts in the expected lines.
    debug_log = true;
    add_goodie(0, 1, 1, 1);
    add_enemy(nullptr, 1, 2, 2, 2, 0, 0, 0);
    save_level("levels/named.lvl");
    load_level("levels/named.lvl");
    debug_log = false;
    lum_registered = nullptr;

    std::string text;
    // Lines are joined with a newline after each, so an expected text ending in a newline must
    // match up to the end of its line.
    for (const std::string &line : lum_log_texts())
        text += line + "\n";
    for (const char *line :
         {"Saving level to \"named.lvl\"\n", "Level \"named.lvl\" saved successfully.\n",
          "Loading level from \"named.lvl\"\n", "Loading 1 goodies...\n", "Loading 1 enemies...\n",
          "Level \"named.lvl\" loaded successfully.\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "in:\n" << text;
    // Both calls were given a path under levels/, and no logged line may show that directory.
    EXPECT_EQ(std::string::npos, text.find("levels/"));
}
