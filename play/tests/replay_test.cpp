// Replays: the logic is deterministic under the game's own generator, replay files round-trip
// and refuse what they cannot hold, and a level run records, ghosts, splits and verifies.
#include <fstream>
#include <random>
#include <vector>
#include <sys/stat.h>
#include "play/tests/play_fixture.h"
#include "play/replay.h"
#include "play/replay_run.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "world/game_random.h"
#include "world/kinds.h"

namespace {

// FNV-1a: each byte is mixed in by exclusive or, then spread by the multiplication, which is meant
// to wrap at 64 bits. The running value comes in as h, so several blocks can be chained into one
// hash.
std::uint64_t fnv(std::uint64_t h, const void *data, std::size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Every table the logic step changes, bit for bit.
std::uint64_t world_hash()
{
    // The usual FNV starting value. The tables go in as raw memory, dead slots included, so even a
    // leftover in an unused slot counts as a difference between two worlds.
    std::uint64_t h = 14695981039346656037ull;
    h = fnv(h, &player, sizeof player);
    h = fnv(h, goodies, sizeof goodies);
    h = fnv(h, enemies, sizeof enemies);
    h = fnv(h, particles, sizeof particles);
    h = fnv(h, explosions, sizeof explosions);
    h = fnv(h, poison, sizeof poison);
    int rings[3];
    effect_rings(&rings[0], &rings[1], &rings[2]);
    // The loose values are gathered into one array and hashed like a table. The generator's state
    // is among them, so one extra draw shows at once, before any object moves differently.
    int scalars[] = {hourglass_timer, fruit_left, game_over ? 1 : 0, level_finished ? 1 : 0,
                     static_cast<int>(game_random_state()), rings[0], rings[1], rings[2]};
    return fnv(h, scalars, sizeof scalars);
}

void floor_level()
{
    // The old world goes first, then a ten by ten floor is laid. The player is left at his
    // defaults, so a caller has to place him before saving the level.
    reset_world();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            set_map_cell(x, y, 0, 1, 1);
    player = PLAYER{};
}

// A floor where everything happens at once: the player starts on a long-jump pad and an
// hourglass, inside a walker (knock-back on the first step), beside a poisoner and a hopper.
void busy_level(const char *path)
{
    floor_level();
    player.x = 5.5f;
    player.y = 5.5f;
    player.z = 1.0f;
    add_goodie(GOODIE_LONGJUMP, 5.5f, 5.5f, 1.5f);
    add_goodie(GOODIE_HOURGLASS, 5.5f, 5.5f, 1.5f);
    add_goodie(GOODIE_APPLE, 0.5f, 0.5f, 1.5f);
    add_goodie(GOODIE_BANANA, 9.5f, 9.5f, 1.5f);
    add_goodie(GOODIE_DONUT, 0.5f, 9.5f, 1.5f);
    add_enemy(nullptr, ENEMY_WALKER, 5.5f, 5.5f, 1.0f, 90.0f, 0.05f, 0.01f);
    add_enemy(nullptr, ENEMY_POISONER, 4.5f, 5.5f, 1.0f, 0.0f, 0.05f, 0.01f);
    add_enemy(nullptr, ENEMY_HOPPER, 6.5f, 4.5f, 1.0f, 180.0f, 0.05f, 0.01f);
    // The world is built in the live tables and written out. play_busy loads it again by its path,
    // so each run starts from the file and not from what is left here.
    save_level(path);
}

// Keys a restless player might hold: a new combination every few steps, from a fixed sequence.
std::vector<unsigned char> wandering_keys(int steps)
{
    // The standard fixes the sequence of this generator, so seed 7 gives the same keys with every
    // library. Modulo 32 leaves five bits, one for each key a step can hold.
    std::minstd_rand pick(7);
    std::vector<unsigned char> keys;
    unsigned char held = 0;
    for (int i = 0; i < steps; ++i) {
        // A new combination comes at steps 0, 9, 18 and so on, which makes 167 choices in 1500
        // steps.
        if (i % 9 == 0)
            held = static_cast<unsigned char>(pick() % 32);
        keys.push_back(held);
    }
    return keys;
}

// Marks which events came up during a run. Two equal runs prove little if nothing happened in
// them, so the test asks for all five before it compares hashes.
struct BUSY_SEEN {
    bool knocked = false, poison = false, pad = false, hourglass = false, hop = false;
};

// Plays the saved busy level with the given keys and returns one hash more than there are steps:
// entry 0 is the world just after loading, entry i the world after step i. With draw_others the
// runtime's generator is used between steps as well.
std::vector<std::uint64_t> play_busy(std::uint32_t seed, const std::vector<unsigned char> &keys,
                                     bool draw_others, BUSY_SEEN *seen)
{
    RUN_START start;
    start.level = "levels/busy.lvl";
    start.purpose = RUN_VERIFY;
    start.window = false;
    start.seed = seed;
    start.lives = 5;
    start_run(start);
    std::vector<std::uint64_t> hashes{world_hash()};
    for (unsigned char k : keys) {
        // Drawing and sound take numbers from the runtime's generator between steps; the world
        // must not notice.
        if (draw_others)
            for (int n = std::rand() % 5; n >= 0; --n)
                (void)std::rand();
        // Kept to recognise the knock-back: going from under 0.1 to full speed within one step is
        // taken as being hit.
        float speed_before = player.speed;
        // The step gets its input from the recorded byte, so the keyboard table plays no part in
        // these runs.
        play_world(replay_input(k));
        hashes.push_back(world_hash());
        if (player.speed >= PLAYER_MAX_SPEED && speed_before < 0.1f)
            seen->knocked = true;
        // The marks are collected after every step and never cleared, because poison, pad and
        // hourglass may be gone again by the end of the run.
        for (const POISON &p : poison)
            seen->poison |= p.alive != 0;
        seen->pad |= player.longjump > 0.0f;
        seen->hourglass |= hourglass_timer > 0;
        for (const ENEMY &e : enemies)
            seen->hop |= e.kind == ENEMY_HOPPER && e.vz != 0.0f;
    }
    return hashes;
}

class Replays : public LevelRun {};

TEST_F(Replays, ABusyLevelPlaysTheSameWorldEveryStepFromTheSameSeedAndKeys)
{
    busy_level("levels/busy.lvl");
    std::vector<unsigned char> keys = wandering_keys(1500);
    BUSY_SEEN seen;
    std::vector<std::uint64_t> first = play_busy(12345, keys, false, &seen);
    EXPECT_TRUE(seen.knocked && seen.poison && seen.pad && seen.hourglass && seen.hop)
        << "knock-back " << seen.knocked << ", poison " << seen.poison << ", pad " << seen.pad
        << ", hourglass " << seen.hourglass << ", hop " << seen.hop;

    BUSY_SEEN again;
    std::vector<std::uint64_t> second = play_busy(12345, keys, true, &again);
    // Checked first because the loop indexes both lists by the length of the first one.
    ASSERT_EQ(first.size(), second.size());
    // Stops at the first difference, since later hashes would differ as a consequence. Step 0 in
    // the message means that the worlds already parted while loading.
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "the worlds part after step " << i;

    // The seed is really used: another one changes the world from the load on (spin angles).
    BUSY_SEEN other;
    std::vector<std::uint64_t> third = play_busy(54321, keys, false, &other);
    EXPECT_NE(first[0], third[0]);
}

// Fills one static recording and returns it, so a second call overwrites what an earlier caller
// still points to. A test that needs two recordings has to copy it.
REPLAY *sample_replay()
{
    static REPLAY r;
    r = REPLAY{};
    r.seed = 0xDEADBEEFu;
    r.level_crc = 0x12345678u;
    lum_copy(r.level, "levels/meadow.lvl", sizeof r.level);
    r.outcome = REPLAY_FINISHED;
    r.start_lives = 2;
    r.free_play = false;
    r.lives_lost = 1;
    // 427 steps are 12 seconds and 7 steps at 35 a second, which agrees with the finish time below
    // and with the last fruit being taken on the final step.
    r.steps = 427;
    r.finish_minutes = 0;
    r.finish_seconds = 12;
    r.fruit_count = 3;
    r.fruit_steps[0] = 40;
    r.fruit_steps[1] = 200;
    r.fruit_steps[2] = 427;
    for (int i = 0; i < r.steps; ++i) {
        // The byte changes every 30 steps: 0 for steps 0 to 29, 1 for the next thirty, and 14 for
        // the last seven. That makes 15 runs of equal keys.
        r.keys[i] = static_cast<unsigned char>((i / 30) % 32);
        // At i = 100 this gives x = 2.5 and heading 300. From i = 121 the heading passes 360, so
        // angles beyond a full turn are handed over too.
        r.poses[i] = replay_pose(1.5f + i * 0.01f, 2.0f, 1.0f + (i % 7) * 0.1f, i * 3.0f);
    }
    return &r;
}

// Compares field by field, since a comparison of the raw memory would also look at unused array
// entries. The counts are compared before the loops, so both recordings are valid up to the limit
// used there.
bool same_replay(const REPLAY &a, const REPLAY &b)
{
    if (a.seed != b.seed || a.level_crc != b.level_crc || std::strcmp(a.level, b.level) != 0 ||
        a.outcome != b.outcome || a.start_lives != b.start_lives || a.free_play != b.free_play ||
        a.lives_lost != b.lives_lost || a.steps != b.steps ||
        a.finish_minutes != b.finish_minutes || a.finish_seconds != b.finish_seconds ||
        a.fruit_count != b.fruit_count)
        return false;
    // Entries past fruit_count are not part of the recording and may differ, as they may past
    // steps in the loop below.
    for (int i = 0; i < a.fruit_count; ++i)
        if (a.fruit_steps[i] != b.fruit_steps[i])
            return false;
    for (int i = 0; i < a.steps; ++i)
        if (a.keys[i] != b.keys[i] || a.poses[i].x != b.poses[i].x ||
            a.poses[i].y != b.poses[i].y || a.poses[i].z != b.poses[i].z ||
            a.poses[i].heading != b.poses[i].heading)
            return false;
    return true;
}

TEST_F(Replays, FilesRoundTripAndKeepTheOtherEntry)
{
    static unsigned char bytes[REPLAY_MAX_FILE];
    static REPLAY back;
    REPLAY &r = *sample_replay();
    long n = encode_replay(r, bytes, sizeof bytes);
    ASSERT_GT(n, 0);
    // 15 runs of 30 steps or fewer: the keys take 3 bytes a run, not one a step.
    EXPECT_LT(n, 100 + 3 * 15 + 8 * r.steps);
    // A null result means success; otherwise the decoder returns the reason as text, which a
    // failing check then prints.
    ASSERT_EQ(decode_replay(bytes, n, &back), nullptr);
    EXPECT_TRUE(same_replay(r, back));
    // Pose 100 was built from x = 1.5 + 100 * 0.01 and heading 100 * 3. The check allows for
    // rounding in the stored form of a pose.
    EXPECT_NEAR(pose_x(back.poses[100]), 2.5f, 0.001f);
    EXPECT_NEAR(pose_heading(back.poses[100]), 300.0f, 0.01f);

    std::filesystem::create_directories("replays");
    ASSERT_TRUE(store_replay("replays/meadow.rpl", "best", r));
    // A second recording that can be told from the first. With 300 steps the third fruit, taken at
    // 427, would lie past the end, so the count drops to two as well.
    REPLAY &later = *new REPLAY(r);
    later.steps = 300;
    later.fruit_count = 2;
    ASSERT_TRUE(store_replay("replays/meadow.rpl", "last", later));
    ASSERT_TRUE(store_replay("replays/meadow.rpl", "last", later)); // replaces, never piles up
    // Storing "last" twice must leave "best" untouched in the same file, so both entries are read
    // back and compared in full.
    ASSERT_EQ(read_replay_file("replays/meadow.rpl", "best", &back), nullptr);
    EXPECT_TRUE(same_replay(r, back));
    ASSERT_EQ(read_replay_file("replays/meadow.rpl", "last", &back), nullptr);
    EXPECT_TRUE(same_replay(later, back));
    ASSERT_EQ(read_replay_file("replays/meadow.rpl", nullptr, &back), nullptr);
    EXPECT_EQ(back.steps, 427) << "with no entry named, the best run is read";
    EXPECT_FALSE(std::filesystem::exists("replays/meadow.rpl.tmp"));
    delete &later;

    // A write that cannot happen leaves the old file as it was.
    EXPECT_FALSE(store_replay("no_such_folder/meadow.rpl", "best", r));
    // A failed store must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists("no_such_folder"));
}

// Storing a run never loses the best one kept: the replaced file stays as ".bak", a file that
// cannot be read is left alone, and a damaged one gives way only to the runs of its copy.
TEST_F(Replays, StoringKeepsACopyAndNeverReplacesWhatCannotBeRead)
{
    static REPLAY back;
    REPLAY &r = *sample_replay();
    std::filesystem::create_directories("replays");
    const char *file = "replays/meadow.rpl";
    ASSERT_TRUE(store_replay(file, "best", r));
    EXPECT_FALSE(std::filesystem::exists("replays/meadow.rpl.bak")) << "nothing was replaced";
    REPLAY &later = *new REPLAY(r);
    later.steps = 300;
    // This store replaces the file of the first one, so the copy beside it must hold the file as
    // it was then, with the best run in it.
    ASSERT_TRUE(store_replay(file, "last", later));
    ASSERT_EQ(read_replay_file("replays/meadow.rpl.bak", "best", &back), nullptr);
    EXPECT_TRUE(same_replay(r, back));

    // Reads the file as plain bytes, without the replay reader, to show that a refused store
    // changed nothing.
    auto bytes = [](const char *name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    char why[200];
    // Damaged: the other runs come from the copy, and the best run is there again.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "not a replay at all";
    }
    // Storing "last" succeeds although the file is garbage, because the entries it should keep can
    // be taken from the copy. The best run read below can have come from nowhere else.
    ASSERT_TRUE(store_replay(file, "last", later, why, sizeof why)) << why;
    ASSERT_EQ(read_replay_file(file, "best", &back), nullptr);
    EXPECT_TRUE(same_replay(r, back));
    // Damaged with no readable copy: left as it is, and said.
    std::filesystem::remove("replays/meadow.rpl.bak");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "not a replay at all";
    }
    // With the copy gone there is nothing to restore from, so the store refuses. Writing anyway
    // would destroy whatever could still be rescued from the file.
    EXPECT_FALSE(store_replay(file, "last", later, why, sizeof why));
    EXPECT_STREQ(why, "meadow.rpl is damaged and is left as it is");
    EXPECT_EQ(bytes(file), "not a replay at all");
    // Not readable at all (here a pipe): never replaced.
    std::filesystem::remove(file);
    // Opening a pipe that has no writer would normally wait for ever, so the store also has to
    // notice what kind of file it has before reading it.
    ASSERT_EQ(mkfifo(file, 0644), 0);
    EXPECT_FALSE(store_replay(file, "best", r, why, sizeof why));
    EXPECT_STREQ(why, "meadow.rpl cannot be read (Invalid argument) and is left as it is");
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    delete &later;
}

TEST_F(Replays, DamagedForeignAndHostileFilesAreRefusedWithAReason)
{
    static unsigned char good[REPLAY_MAX_FILE], bad[REPLAY_MAX_FILE];
    static REPLAY out;
    REPLAY &r = *sample_replay();
    long n = encode_replay(r, good, sizeof good);
    ASSERT_GT(n, 0);
    // Every case starts from a fresh copy of the good bytes. The change edits that copy and
    // returns the length to decode, so cutting a file short needs no edit at all. A recording that
    // gets through reads as "accepted" in the failure message.
    auto with = [&](std::function<long(unsigned char *)> change) {
        std::memcpy(bad, good, n);
        long size = change(bad);
        const char *why = decode_replay(bad, size, &out);
        return std::string(why ? why : "accepted");
    };
    // The offsets in the table count from here: 15 bytes of header and 17 characters of level name
    // put the first byte after the name at 32.
    const long name_end = 15 + 17; // header, then "levels/meadow.lvl"
    struct CASE {
        const char *what;
        std::function<long(unsigned char *)> change;
        const char *why;
    } cases[] = {
        {"empty", [](unsigned char *) { return 0L; }, "is cut short"},
        {"cut in the header", [](unsigned char *) { return 9L; }, "is cut short"},
        {"cut in the name", [](unsigned char *) { return 20L; }, "is cut short"},
        {"cut in the key runs", [&](unsigned char *) { return name_end + 30; }, "is cut short"},
        {"cut in the poses", [&](unsigned char *) { return n - 5; }, "is cut short"},
        {"trailing bytes", [&](unsigned char *) { return n + 1; }, "has bytes after its end"},
        {"wrong magic", [&](unsigned char *b) { b[0] = 'X'; return n; }, "is not a replay"},
        {"level file, not a replay", [&](unsigned char *b) { std::memset(b, 0, 8); return n; },
         "is not a replay"},
        {"unknown version", [&](unsigned char *b) { b[4] = 9; return n; },
         "has an unknown version"},
        {"absurd step count", [&](unsigned char *b) { b[name_end + 7] = 0x7F; return n; },
         "holds absurd counts"},
        {"absurd fruit count", [&](unsigned char *b) { b[name_end + 11] = 200; return n; },
         "holds absurd counts"},
        {"path out of the game", [&](unsigned char *b) { std::memcpy(b + 15, "../../etc", 9); return n; },
         "names no plain level path"},
        {"absolute path", [&](unsigned char *b) { b[15] = '/'; return n; },
         "names no plain level path"},
        {"impossible outcome", [&](unsigned char *b) { b[name_end] = 7; return n; },
         "holds an impossible outcome"},
        {"keys beyond the run", [&](unsigned char *b) { b[name_end + 13 + 12 + 4 + 1] = 0xFF;
                                                        // Both bytes of the first run's length become 0xFF,
                                                        // so that run claims 65535 steps in a recording of
                                                        // 427.
                                                        b[name_end + 13 + 12 + 4 + 2] = 0xFF;
                                                        return n; },
         "holds key runs that do not add up"},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(with(c.change), c.why) << c.what;

    // The whole file survives any damage without reading past what it holds.
    std::minstd_rand pick(3);
    for (int i = 0; i < 3000; ++i) {
        std::memcpy(bad, good, n);
        // The length runs from 1 to n. The inner loop then changes one to four bytes, inside that
        // length so that the damage is really read.
        long size = 1 + static_cast<long>(pick() % n);
        for (int k = pick() % 4; k >= 0; --k)
            bad[pick() % size] = static_cast<unsigned char>(pick());
        // The result is ignored on purpose: some damage still leaves a readable recording. What
        // counts is that both parsers return, even though the pack parser is given bytes that were
        // never a pack.
        decode_replay(bad, size, &out);
        REPLAY_PACK pack;
        parse_replay_pack(bad, size, &pack);
    }

    // A replay of another version of the level is refused before anything is simulated.
    floor_level();
    player.x = player.y = 5.5f;
    player.z = 1.0f;
    add_goodie(GOODIE_APPLE, 0.5f, 0.5f, 1.5f);
    // The level now exists under the name in the recording, but its checksum is not the made-up
    // one there. The answer 2 stands for a recording that was not played at all, apart from 0 for
    // a match and 1 for a difference.
    save_level("levels/meadow.lvl");
    char line[256];
    EXPECT_EQ(verify_replay(r, line, sizeof line), 2);
    EXPECT_NE(std::string(line).find("another version of the level"), std::string::npos) << line;
    std::filesystem::create_directories("replays");
    // The length is given because the header contains zero bytes, at which a plain string would
    // end.
    std::ofstream("replays/junk.rpl").write("VRPLPACK\x01\x00\x09\x00", 12);
    EXPECT_STREQ(read_replay_file("replays/junk.rpl", nullptr, &out), "holds absurd counts");
    EXPECT_STREQ(read_replay_file("replays/none.rpl", nullptr, &out), "cannot be read");
}

// A corridor: two apples straight ahead of the player, taken by holding Up.
void corridor_level(const char *path)
{
    // Heading 0 drives toward -y, so from y = 8.5 the player meets the fruit at 6.5 and then the
    // one at 3.5 without steering.
    floor_level();
    player.x = 5.5f;
    player.y = 8.5f;
    player.z = 1.0f;
    add_goodie(GOODIE_APPLE, 5.5f, 6.5f, 1.5f);
    add_goodie(GOODIE_BANANA, 5.5f, 3.5f, 1.5f);
    save_level(path);
}

TEST_F(Replays, ARunIsRecordedAroundThePlayStepAndGhostsAndSplitsTheNextOne)
{
    corridor_level("levels/corridor.lvl");
    reset_player_for_play(&player); // no replays/ folder yet: the first save makes it
    start("levels/corridor.lvl");
    begin_play();
    float gx, gy, gz, gh;
    EXPECT_FALSE(ghost_pose(&gx, &gy, &gz, &gh)) << "no best run yet";
    int steps = 0;
    // The limit ends the loop if the fruit is never reached; the check after it then reports the
    // failure instead of the test hanging.
    while (!level_finished && steps < 400) {
        step_with({KEY_UP});
        ++steps;
        bool ahead;
        EXPECT_EQ(split_text(&ahead), nullptr) << "no splits on the first run";
    }
    ASSERT_TRUE(level_finished);
    EXPECT_TRUE(record_entry);
    static REPLAY best, last;
    ASSERT_EQ(read_replay_file("replays/corridor.rpl", "best", &best), nullptr);
    ASSERT_EQ(read_replay_file("replays/corridor.rpl", "last", &last), nullptr);
    // Enter starts the world in its own step, with no driving key held yet.
    EXPECT_EQ(best.steps, steps + 1);
    EXPECT_EQ(best.outcome, REPLAY_FINISHED);
    EXPECT_EQ(best.fruit_count, 2);
    // Key 0 belongs to the step in which Enter started play. Up appears from the second step on.
    EXPECT_EQ(best.keys[0], 0);
    EXPECT_EQ(best.keys[1], REPLAY_UP);
    EXPECT_STREQ(best.level, "levels/corridor.lvl");
    EXPECT_FALSE(std::filesystem::exists("skip_data/corridor.lvl.skip.tmp"));

    // G typed as an initial is a letter, not the ghost key.
    step_with({KEY_G});
    step_with({KEY_A});
    step_with({KEY_A});
    // Three letters complete the entry, and the first of them shows that G reached the initials.
    EXPECT_STREQ(current_record.initials, "GAA");

    // Verifying is a run of its own (the run's one start), so it comes after the initials.
    char line[256];
    // Zero means that playing the keys again gave the recorded run.
    EXPECT_EQ(verify_replay(best, line, sizeof line), 0) << line;
    char time[32];
    // The expected time is written by the game's own formatter, so this checks which step count is
    // reported and not how a time is spelled.
    steps_text(time, sizeof time, steps + 1);
    EXPECT_NE(std::string(line).find(std::string(": finished ") + time + " (" +
                                     std::to_string(steps + 1) + " steps)"),
              std::string::npos)
        << line;
    EXPECT_NE(std::string(line).find("2 fruit, no life lost"), std::string::npos) << line;

    // Second run: the ghost drives the best path while the player waits ten steps, then the
    // first fruit comes 13 steps behind.
    reset_player_for_play(&player);
    start("levels/corridor.lvl");
    begin_play();
    ASSERT_TRUE(ghost_pose(&gx, &gy, &gz, &gh));
    for (int i = 0; i < 10; ++i)
        step_with({});
    ASSERT_TRUE(ghost_pose(&gx, &gy, &gz, &gh));
    // Pose 0 is the Enter step, so after ten more steps the ghost stands at index 10.
    EXPECT_NEAR(gy, pose_y(best.poses[10]), 0.001f) << "Enter and ten steps: at the best run's 11th";
    EXPECT_LT(gy, player.y - 0.2f) << "the ghost has driven on";
    key[KEY_G] = 1;
    step_with({});
    key[KEY_G] = 0;
    EXPECT_FALSE(ghost_pose(&gx, &gy, &gz, &gh)) << "G hides the ghost";
    // An idle step releases the G latch before the second press. Together the three steps around G
    // add three more to the ten already waited.
    step_with({});
    step_with({KEY_G});
    EXPECT_TRUE(ghost_pose(&gx, &gy, &gz, &gh)) << "and shows it again";
    bool ahead = true;
    const char *split = nullptr;
    // Stops at the first split text. The second condition keeps the loop from running for ever if
    // no split appears before the level ends.
    while (!split && !level_finished) {
        step_with({KEY_UP});
        split = split_text(&ahead);
    }
    ASSERT_NE(split, nullptr);
    // 13 steps at 35 a second are 0.371 seconds, shown with two decimals.
    EXPECT_STREQ(split, "+0.37"); // 13 steps behind: ten waited, three for G
    EXPECT_FALSE(ahead);
    while (!level_finished)
        step_with({KEY_UP});
    EXPECT_FALSE(record_entry) << "slower: no record";
    ASSERT_EQ(read_replay_file("replays/corridor.rpl", "best", &best), nullptr);
    EXPECT_EQ(best.steps, steps + 1) << "the best run stays";
    ASSERT_EQ(read_replay_file("replays/corridor.rpl", "last", &last), nullptr);
    // The best run has steps + 1 steps and this one was 13 slower, which gives steps + 14.
    EXPECT_EQ(last.steps, steps + 14);
}

TEST_F(Replays, ROnTheGetReadyBannerWatchesTheBestRunThenOffersAFreshOne)
{
    corridor_level("levels/corridor.lvl");
    std::filesystem::create_directories("replays");
    reset_player_for_play(&player);
    start("levels/corridor.lvl");
    // Without a stored run R does nothing, and the banner stays up for begin_play below.
    step_with({KEY_R});
    EXPECT_FALSE(replay_watching()) << "no best run to watch yet";
    begin_play();
    while (!level_finished)
        step_with({KEY_UP});
    // The initials have to be completed, since Enter and the next start are meant to come after
    // the record entry.
    for (int i = 0; i < 3; ++i)
        step_with({KEY_A});
    EXPECT_FALSE(record_entry);

    reset_player_for_play(&player);
    start("levels/corridor.lvl");
    ASSERT_TRUE(get_ready);
    // R turns the waiting run into a watched one within the same pass; a false result shows that
    // the loop is not left for it.
    EXPECT_FALSE(step_with({KEY_R}));
    EXPECT_TRUE(replay_watching());
    EXPECT_FALSE(get_ready);
    static REPLAY best;
    ASSERT_EQ(read_replay_file("replays/corridor.rpl", "best", &best), nullptr);
    int steps = 0;
    while (!level_finished && steps < 200) {
        step_with({});
        ++steps;
        bool ahead;
        EXPECT_EQ(split_text(&ahead), nullptr) << "the best run is not compared with itself";
    }
    EXPECT_TRUE(level_finished) << "the recorded keys drove it, none were pressed";
    EXPECT_EQ(level_clock, best.steps) << "the clock ends at the watched run's time";
    EXPECT_FALSE(record_entry);
    // At the end of an ordinary run Enter leaves the level. After watching it goes back to the
    // banner instead, so the player can now try for himself.
    EXPECT_FALSE(step_with({KEY_ENTER})) << "the run goes on";
    EXPECT_FALSE(replay_watching());
    EXPECT_TRUE(get_ready) << "a fresh run waits on its banner";
    EXPECT_FALSE(level_finished);
    EXPECT_EQ(player.y, 8.5f);
}

TEST_F(Replays, AWatchedReplayDrivesTheRealLogicAndEarnsNothing)
{
    corridor_level("levels/corridor.lvl");
    std::filesystem::create_directories("replays");
    static REPLAY run;
    // More steps than the corridor needs. The simulation ends with the last fruit, so run.steps is
    // the real length and not 200.
    std::vector<unsigned char> keys(200, REPLAY_UP);
    simulate_run("levels/corridor.lvl", 99, 2, false, keys.data(), 200, &run);
    ASSERT_EQ(run.outcome, REPLAY_FINISHED);
    // A simulated finish must not unlock the skip, or checking a recording would give the player
    // something he did not earn.
    EXPECT_FALSE(std::filesystem::exists("skip_data/corridor.lvl.skip"));

    RUN_START watch;
    watch.level = "levels/corridor.lvl";
    watch.purpose = RUN_WATCH;
    watch.watch = &run;
    start_run(watch);
    EXPECT_FALSE(get_ready) << "a replay starts at once";
    // Down is held all the way. If the keyboard had any say, the player would not reach the fruit
    // and the level would not finish.
    for (int i = 0; i < run.steps; ++i)
        step_with({KEY_DOWN}); // the keyboard is not what drives it
    EXPECT_TRUE(level_finished);
    EXPECT_FALSE(record_entry);
    EXPECT_FALSE(std::filesystem::exists("skip_data/corridor.lvl.skip"));
    EXPECT_FALSE(std::filesystem::exists("replays/corridor.rpl"));
    EXPECT_TRUE(step_with({KEY_ESC})) << "Esc leaves the replay";

    // A changed recording no longer reproduces, and says where it left the recorded path.
    run.poses[20].x += 1;
    char line[256];
    // The changed pose has index 20 and the message counts steps from one, so it names step 21.
    EXPECT_EQ(verify_replay(run, line, sizeof line), 1) << line;
    EXPECT_NE(std::string(line).find("diverged from the recording at step 21"), std::string::npos)
        << line;
    run.steps += 5;
    run.keys[run.steps - 1] = 0;
    EXPECT_EQ(verify_replay(run, line, sizeof line), 1) << line;
}

} // namespace

namespace {

// A finished run of the corridor with a stretch of held steps (the console or the quit prompt
// was up): the clock ran for them, the world did not.
REPLAY *held_corridor_run()
{
    // The level is written here too, so the file on disk is the one the recording was made on. The
    // recording is static: another call fills the same one again.
    corridor_level("levels/corridor.lvl");
    static REPLAY run;
    std::vector<unsigned char> keys(200, REPLAY_UP);
    // Steps 5 to 44 become held ones, forty in all, which still leaves far more Up steps than the
    // corridor needs.
    for (int i = 5; i < 45; ++i)
        keys[i] = REPLAY_HOLD;
    simulate_run("levels/corridor.lvl", 99, 2, false, keys.data(), 200, &run);
    return &run;
}

TEST_F(Replays, HeldStepsCountInTheTimeAndTheRecordingVerifiesToTheStep)
{
    static REPLAY plain;
    corridor_level("levels/corridor.lvl");
    std::vector<unsigned char> keys(200, REPLAY_UP);
    simulate_run("levels/corridor.lvl", 99, 2, false, keys.data(), 200, &plain);
    REPLAY &held = *held_corridor_run();
    ASSERT_EQ(held.outcome, REPLAY_FINISHED);
    EXPECT_EQ(held.steps, plain.steps + 40) << "forty held steps are forty steps of the clock";
    // Index 4 is the last driven step and index 5 the first held one. Stored poses are compared
    // exactly, as nothing may move in between.
    EXPECT_EQ(held.poses[5].y, held.poses[4].y) << "the world stood still while held";

    static unsigned char bytes[REPLAY_MAX_FILE];
    static REPLAY back;
    // The recording goes through the file format first, so the check also covers that the hold
    // mark survives encoding.
    long n = encode_replay(held, bytes, sizeof bytes);
    ASSERT_GT(n, 0);
    ASSERT_EQ(decode_replay(bytes, n, &back), nullptr);
    char line[256];
    EXPECT_EQ(verify_replay(back, line, sizeof line), 0) << line;
}

// Every edit of what a run did is caught, at the step where it shows.
TEST_F(Replays, AnEditedRecordingFailsVerification)
{
    // One way of tampering with a recording, and the words that the verdict must contain. The
    // lambdas capture nothing, so a plain function pointer can hold them.
    struct EDIT {
        const char *name;
        void (*edit)(REPLAY *r);
        const char *said;
    };
    const EDIT edits[] = {
        {"a pose", [](REPLAY *r) { r->poses[20].x += 1; }, "at step 21 (its path)"},
        {"a fruit step", [](REPLAY *r) { r->fruit_steps[0] -= 1; }, "(a fruit)"},
        {"the minutes", [](REPLAY *r) { r->finish_minutes += 1; }, "(its finish time)"},
        {"the seconds", [](REPLAY *r) { r->finish_seconds -= 1; }, "(its finish time)"},
        {"all poses zero",
         [](REPLAY *r) {
             // An erased path is reported as missing instead of as a difference at some step, so
             // it cannot pass for a recording without poses.
             for (int i = 0; i < r->steps; ++i)
                 r->poses[i] = REPLAY_POSE{};
         },
         "holds no path"},
    };
    const REPLAY good = *held_corridor_run();
    char line[256];
    // The untouched recording must verify first, otherwise the failures below could not be put
    // down to the edits.
    ASSERT_EQ(verify_replay(good, line, sizeof line), 0) << line;
    for (const EDIT &e : edits) {
        static REPLAY r;
        // Each edit starts from the good recording, so the one before it cannot be the cause of
        // the verdict.
        r = good;
        e.edit(&r);
        EXPECT_EQ(verify_replay(r, line, sizeof line), 1) << e.name << ": " << line;
        EXPECT_NE(std::string(line).find(e.said), std::string::npos) << e.name << ": " << line;
    }
}

} // namespace

namespace {

// With no best run of the player's own, R on the banner plays the level's author run, and
// says so; the editor's test-play offers neither.
TEST_F(Replays, WithoutABestRunRWatchesTheAuthorRun)
{
    corridor_level("levels/corridor.lvl");
    static REPLAY run;
    std::vector<unsigned char> keys(200, REPLAY_UP);
    simulate_run("levels/corridor.lvl", 5, 2, false, keys.data(), 200, &run);
    std::filesystem::create_directories("author_runs");
    // The author's run is kept in a folder of its own under its own entry name, so the player
    // still has no best run and R has to fall back on this one.
    ASSERT_TRUE(store_replay("author_runs/corridor.rpl", "author", run));

    RUN_START test;
    test.level = "levels/corridor.lvl";
    test.purpose = RUN_EDITOR_TEST;
    start_run(test);
    // The offer is missing although the author's run is already on disk, so it is the purpose of
    // the run that decides here.
    EXPECT_EQ(watch_offer(), nullptr);
    step_with({KEY_R});
    EXPECT_FALSE(replay_watching()) << "test-play has no run of the player's to go back to";

    reset_player_for_play(&player);
    start("levels/corridor.lvl");
    ASSERT_NE(watch_offer(), nullptr);
    EXPECT_STREQ(watch_offer(), "R: WATCH AUTHOR RUN");
    step_with({KEY_R});
    ASSERT_TRUE(replay_watching());
    EXPECT_TRUE(watching_author_run());
    // The clock bounds the loop, so a replay that never finishes fails at the next check instead
    // of hanging.
    while (!level_finished && level_clock < 300)
        step_with({});
    EXPECT_EQ(level_clock, run.steps) << "the author's time";
    step_with({KEY_ENTER});
    EXPECT_FALSE(replay_watching());
    EXPECT_TRUE(get_ready);
    EXPECT_FALSE(std::filesystem::exists("replays/corridor.rpl")) << "watching keeps nothing";
}

} // namespace
