// Records: the file on disk, beating a time, typing initials, and broken or unwritable files.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <vector>
#include <sys/resource.h>
#include "play/tests/play_fixture.h"
#include "play/best_time.h"
#include "tests/support/full_disk.h"
#include <sys/stat.h>

namespace {

// Reads a file through Allegro's decompression. A file that can't be opened as a packfile gives an
// empty vector, the same as a packfile without content, so a comparison with real record bytes
// fails in either case.
std::vector<unsigned char> unpacked(const char *name)
{
    std::vector<unsigned char> out;
    PACKFILE *f = pack_fopen(name, "rp");
    if (!f)
        return out;
    // An int, not a char: EOF must stay distinct from the byte 255.
    int c;
    while ((c = pack_getc(f)) != EOF)
        out.push_back(static_cast<unsigned char>(c));
    pack_fclose(f);
    return out;
}

std::string raw_bytes(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns void because ASSERT_NE leaves the function with a plain return.
void write_packed(const char *name, const std::vector<unsigned char> &bytes)
{
    PACKFILE *f = pack_fopen(name, "wp");
    ASSERT_NE(f, nullptr);
    // With no bytes the file is still opened and closed, which leaves a valid packfile with
    // nothing in it.
    if (!bytes.empty())
        pack_fwrite(bytes.data(), static_cast<long>(bytes.size()), f);
    pack_fclose(f);
}

// Builds the expected record content: four bytes of seconds, four of minutes, both lowest byte
// first, then three initials without a terminator, 11 in all. 45 seconds gives 45, 0, 0, 0. The
// initials must have at least three characters; further ones are dropped.
std::vector<unsigned char> record_bytes(int seconds, int minutes, const char *initials)
{
    std::vector<unsigned char> b(11);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<unsigned char>(unsigned(seconds) >> (8 * i));
        b[4 + i] = static_cast<unsigned char>(unsigned(minutes) >> (8 * i));
    }
    std::memcpy(&b[8], initials, 3);
    return b;
}

// Works without a level run: the record's file name follows current_level_path, so setting that
// path is enough. The record globals are reset because they keep their values from one test to the
// next.
class Records : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        if (!console) { // a failed write is told in the log
            console = new lum_console(640, 480, 0, nullptr);
            lum_register_console(console);
        }
        lum_copy(current_level_path, "levels/tower.lvl", sizeof current_level_path);
        current_record = RECORD{};
        record_entry = false;
        initials_pos = 0;
    }
};

// The folder and the extension are both dropped: levels/tower.lvl and other/dir/tower each lead to
// recs/tower.rec. Levels with the same file name in different folders therefore share a record.
TEST_F(Records, FileNameFollowsTheLevelFileName)
{
    char name[64];
    record_file_name(name, sizeof name);
    EXPECT_STREQ(name, "recs/tower.rec");
    lum_copy(current_level_path, "other/dir/tower", sizeof current_level_path);
    record_file_name(name, sizeof name);
    EXPECT_STREQ(name, "recs/tower.rec");
}

TEST_F(Records, FirstStartCreatesAPackedFileWith99And99AndDashes)
{
    load_record(&current_record);
    EXPECT_EQ(current_record.seconds, 99);
    EXPECT_EQ(current_record.minutes, 99);
    EXPECT_STREQ(current_record.initials, "---");

    // Opened as a plain stream to see the packfile's own header, which unpacked() would consume.
    std::ifstream raw("recs/tower.rec", std::ios::binary);
    char magic[4] = {};
    raw.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "slh!") << "an Allegro compressed packfile";
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(99, 99, "---"));
}

// Against an exact time one step wins; against a record known only in whole seconds (written
// before the side file existed) a whole second must be gained.
TEST_F(Records, OnlyAStrictlyShorterTimeIsANewRecord)
{
    struct Case { int rec_m, rec_s, rec_ticks, ticks; bool beats; };
    const Case cases[] = {
        {0, 1, 63, 62, true},            // 1.80 s against 1.77 s, the same second
        {0, 1, 63, 63, false},           // equal
        {0, 1, 63, 64, false},
        {0, 1, 49, 48, true},
        {1, 5, 0, 65 * 35, false},       // whole seconds: 01:05 against 01:05
        {1, 5, 0, 65 * 35 - 1, true},    // 01:04.97
        {1, 0, 0, 59 * 35 + 34, true},   // 00:59 beats 01:00
        {0, 1, 0, 35 + 20, false},       // 00:01.57 does not beat a plain 00:01
        {99, 99, 0, 98 * 60 * 35 + 59 * 35, true},
    };
    for (const Case &c : cases) {
        RECORD r{c.rec_s, c.rec_m, "---", c.rec_ticks};
        EXPECT_EQ(is_new_record(&r, c.ticks), c.beats)
            << c.ticks << " steps against " << c.rec_m << ":" << c.rec_s << " (" << c.rec_ticks
            << " steps)";
    }
}

TEST_F(Records, EqualFinishIsNoRecordAndLeavesTheFileAlone)
{
    write_packed("recs/tower.rec", record_bytes(5, 1, "ABC"));
    load_record(&current_record);
    level_clock = 65 * 35;
    offer_record();
    EXPECT_FALSE(record_entry);
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(5, 1, "ABC"));
    EXPECT_FALSE(std::filesystem::exists("recs/tower.time"));

    level_clock = 64 * 35 + 10;
    offer_record();
    EXPECT_TRUE(record_entry);
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(4, 1, "---"));
}

// The exact time goes beside the 11 bytes, keeping the medal the side file had; the next start
// reads it back only while it agrees with the record.
TEST_F(Records, TheExactTimeIsKeptBesideTheRecord)
{
    write_packed("recs/tower.rec", record_bytes(1, 0, "OLD"));
    ASSERT_TRUE(save_best_time(current_level_path, BEST_TIME{63, MEDAL_SILVER}));
    load_record(&current_record);
    load_record_ticks(&current_record);
    EXPECT_EQ(current_record.ticks, 63);
    level_clock = 63;
    offer_record();
    EXPECT_FALSE(record_entry) << "an equal time";
    level_clock = 49;
    offer_record();
    EXPECT_TRUE(record_entry) << "faster within the same second";
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(1, 0, "---"));
    BEST_TIME b{};
    ASSERT_TRUE(load_best_time(current_level_path, &b));
    EXPECT_EQ(b.ticks, 49);
    EXPECT_EQ(b.medal, MEDAL_SILVER);

    // A record an older game wrote without the side file: the stale exact time is not used.
    write_packed("recs/tower.rec", record_bytes(0, 0, "NEW"));
    load_record(&current_record);
    load_record_ticks(&current_record);
    EXPECT_EQ(current_record.ticks, 0);
}

TEST_F(Records, NewRecordIsSavedAtOnceThenCompletedWithInitials)
{
    write_packed("recs/tower.rec", record_bytes(45, 0, "OLD"));
    load_record(&current_record);
    level_clock = 30 * 35;
    key[KEY_J] = 1;
    offer_record();
    EXPECT_TRUE(record_entry);
    EXPECT_EQ(key[KEY_J], 0) << "the keyboard is cleared when entry starts";
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(30, 0, "---"));

    // Space first does nothing; then J, Space, K, each typed on its own step.
    for (int k : {KEY_SPACE, KEY_J, KEY_SPACE, KEY_K}) {
        key[k] = 1;
        enter_initials();
        EXPECT_EQ(key[k], 0);
    }
    EXPECT_FALSE(record_entry);
    EXPECT_EQ(initials_pos, 0);
    EXPECT_STREQ(current_record.initials, "J-K");
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(30, 0, "J-K"));
}

TEST_F(Records, KeysHeldTogetherEnterTheAlphabeticallyFirst)
{
    current_record = RECORD{1, 0, "---", 0};
    record_entry = true;
    key[KEY_M] = key[KEY_B] = 1;
    enter_initials();
    EXPECT_EQ(current_record.initials[0], 'B');
    EXPECT_EQ(initials_pos, 1);
    enter_initials(); // nothing held any more: the clear released both keys
    EXPECT_EQ(initials_pos, 1);
    key[KEY_SPACE] = key[KEY_Z] = 1;
    enter_initials();
    EXPECT_EQ(current_record.initials[1], 'Z') << "a letter wins over Space";
    EXPECT_TRUE(record_entry);
}

// A record file that is there but is not a record is never replaced by a blank one: the level
// shows 99:99, the file keeps its bytes, and a new time is not written over it.
TEST_F(Records, DamagedFilesAreLeftAsTheyAre)
{
    struct Case {
        const char *what;
        bool packed;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> six = record_bytes(12, 34, "XYZ");
    six.resize(6);
    const Case cases[] = {
        {"plain text", false, {'h', 'e', 'l', 'l', 'o', ' ', 'r', 'e', 'c', 'o', 'r', 'd'}},
        {"empty file", false, {}},
        {"two bytes", false, {'s', 'l'}},
        {"packfile with six bytes", true, six},
        {"empty packfile", true, {}},
    };
    for (const Case &c : cases) {
        if (c.packed) {
            write_packed("recs/tower.rec", c.bytes);
        } else {
            std::ofstream out("recs/tower.rec", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        const std::string before = raw_bytes("recs/tower.rec");
        RECORD r{5, 7, "QQQ", 0};
        load_record(&r);
        EXPECT_EQ(r.seconds, 99) << c.what;
        EXPECT_EQ(r.minutes, 99) << c.what;
        EXPECT_STREQ(r.initials, "---") << c.what;
        EXPECT_NE(last_log_line().find("Record recs/tower.rec is damaged ("), std::string::npos)
            << c.what << ": " << last_log_line();
        RECORD beaten{3, 0, "NEW", 0};
        save_record(&beaten);
        EXPECT_EQ(raw_bytes("recs/tower.rec"), before) << c.what;
        EXPECT_FALSE(std::filesystem::exists("recs/tower.rec.bak")) << c.what;
    }
    // Read whole again, the file is the game's to write once more.
    write_packed("recs/tower.rec", record_bytes(1, 2, "ABCDEFG"));
    RECORD r{5, 7, "QQQ", 0};
    load_record(&r);
    EXPECT_EQ(r.seconds, 1);
    EXPECT_EQ(r.minutes, 2);
    EXPECT_STREQ(r.initials, "ABC") << "only the first three letters of a longer file";
    RECORD beaten{0, 1, "NEW", 0};
    save_record(&beaten);
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(0, 1, "NEW"));
}

// Each new time keeps the record it replaces as ".bak"; the initials that follow do not push
// it out. A damaged record is restored from that copy.
TEST_F(Records, TheReplacedRecordIsKeptAndRestoresADamagedOne)
{
    write_packed("recs/tower.rec", record_bytes(45, 0, "OLD"));
    load_record(&current_record);
    level_clock = 30 * 35;
    offer_record();
    for (int k : {KEY_A, KEY_B, KEY_C}) {
        key[k] = 1;
        enter_initials();
    }
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(30, 0, "ABC"));
    EXPECT_EQ(unpacked("recs/tower.rec.bak"), record_bytes(45, 0, "OLD"));

    {
        std::ofstream out("recs/tower.rec", std::ios::binary | std::ios::trunc);
        out << "garbage";
    }
    RECORD r{};
    load_record(&r);
    EXPECT_EQ(r.seconds, 45);
    EXPECT_STREQ(r.initials, "OLD");
    EXPECT_EQ(last_log_line(), "Record recs/tower.rec is damaged (not a record file): restored "
                               "from recs/tower.rec.bak.");
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(45, 0, "OLD"));
}

// A record that cannot be written is lost with a line in the log; the level is still played.
TEST_F(Records, UnwritableRecordIsLoggedNotFatal)
{
    // Without the folder the placeholder record can't be created. The caller still gets 99
    // minutes, so a level can start without a record on disk.
    std::filesystem::remove_all("recs");
    load_record(&current_record);
    EXPECT_EQ(last_log_line(), "Unable to save a record to recs/tower.rec: No such file or directory");
    EXPECT_EQ(current_record.minutes, 99);
}

TEST_F(Records, FailedWriteKeepsTheOldRecord)
{
    write_packed("recs/tower.rec", record_bytes(45, 0, "OLD"));
    {
        // Let no file grow past a few bytes: the new record cannot be written completely.
        FILE_SIZE_LIMIT full(6);
        RECORD r{30, 0, "NEW", 0};
        save_record(&r);
    }
    // The old record is copied aside first; that copy is what the full disk stops.
    EXPECT_EQ(last_log_line(), "Unable to save a record to recs/tower.rec.bak: File too large");
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(45, 0, "OLD"));
}

TEST_F(Records, ARecordThatIsAPipeIsLeftWithoutWaiting)
{
    ASSERT_EQ(mkfifo("recs/tower.rec", 0644), 0);
    RECORD r{5, 7, "QQQ", 0};
    load_record(&r); // would block for ever on the pipe
    EXPECT_EQ(r.minutes, 99);
    EXPECT_EQ(last_log_line(), "Record recs/tower.rec cannot be read (not a regular file): it is "
                               "left as it is.");
    save_record(&r);
    struct stat st;
    ASSERT_EQ(lstat("recs/tower.rec", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::filesystem::remove("recs/tower.rec");
    load_record(&r); // gone: a fresh record is the game's to write again
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(99, 99, "---"));
}

// With no terminator, slash or dot in the path, only the buffer's size can end the scan.
TEST_F(Records, AFullLevelPathIsNeverReadPastItsBuffer)
{
    std::memset(current_level_path, 'a', sizeof current_level_path); // no terminator at all
    char name[512];
    record_file_name(name, sizeof name);
    EXPECT_EQ(std::string(name).substr(0, 5), "recs/");
    EXPECT_EQ(std::string(name).substr(std::strlen(name) - 4), ".rec");
    // The longest correct name is "recs/", the whole buffer and ".rec"; anything longer would
    // include bytes from behind the buffer.
    EXPECT_LE(std::strlen(name), 5 + sizeof current_level_path + 4);
    // The path is a global, so a terminated string is put back before other code reads it.
    lum_copy(current_level_path, "levels/tower.lvl", sizeof current_level_path);
}

} // namespace
