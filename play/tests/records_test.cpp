// Records: the file on disk, beating a time, typing initials, and broken or unwritable files.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <vector>
#include <sys/resource.h>
#include "play/tests/play_fixture.h"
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

// Minutes decide first and seconds only break a tie: 0:59 beats 1:00 although 59 is more than 0,
// and 2:00 loses to 1:05. An equal time does not count.
TEST_F(Records, OnlyAStrictlyShorterTimeIsANewRecord)
{
    struct Case { int rec_m, rec_s, m, s; bool beats; };
    const Case cases[] = {
        {1, 5, 1, 5, false}, {1, 5, 1, 4, true},  {1, 0, 0, 59, true},
        {1, 5, 1, 6, false}, {1, 5, 2, 0, false}, {99, 99, 98, 59, true},
    };
    for (const Case &c : cases) {
        // RECORD and is_new_record take seconds before minutes, while the table lists minutes
        // first.
        RECORD r{c.rec_s, c.rec_m, "---"};
        EXPECT_EQ(is_new_record(&r, c.s, c.m), c.beats)
            << c.m << ":" << c.s << " against " << c.rec_m << ":" << c.rec_s;
    }
}

// offer_record copies the clock into the finish time whether or not it is a record. Only a better
// time may touch the file: 1:05 against 1:05 leaves ABC in place, 1:04 overwrites it with dashes.
TEST_F(Records, EqualFinishIsNoRecordAndLeavesTheFileAlone)
{
    write_packed("recs/tower.rec", record_bytes(5, 1, "ABC"));
    load_record(&current_record);
    clock_minutes = 1;
    clock_seconds = 5;
    offer_record();
    EXPECT_FALSE(record_entry);
    EXPECT_EQ(finish_minutes, 1);
    EXPECT_EQ(finish_seconds, 5);
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(5, 1, "ABC"));

    clock_seconds = 4;
    offer_record();
    EXPECT_TRUE(record_entry);
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(4, 1, "---"));
}

// The file is written twice: with dashes when the time is offered, so the time is on disk before
// the first letter, and again after the third initial.
TEST_F(Records, NewRecordIsSavedAtOnceThenCompletedWithInitials)
{
    write_packed("recs/tower.rec", record_bytes(45, 0, "OLD"));
    load_record(&current_record);
    clock_minutes = 0;
    clock_seconds = 30;
    // J is held at the moment of finishing. Without the clear it would be taken as the first
    // initial.
    key[KEY_J] = 1;
    offer_record();
    EXPECT_TRUE(record_entry);
    EXPECT_EQ(key[KEY_J], 0) << "the keyboard is cleared when entry starts";
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(30, 0, "---"));

    // Space first does nothing; then J, Space, K, each typed on its own step.
    for (int k : {KEY_SPACE, KEY_J, KEY_SPACE, KEY_K}) {
        key[k] = 1;
        // Handles at most one key a call and clears it itself, so the loop needs no release. A
        // Space in the first place is ignored; later it enters a dash, giving J-K.
        enter_initials();
        EXPECT_EQ(key[k], 0);
    }
    EXPECT_FALSE(record_entry);
    // Back at the start, so the next entry does not begin behind the last letter.
    EXPECT_EQ(initials_pos, 0);
    EXPECT_STREQ(current_record.initials, "J-K");
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(30, 0, "J-K"));
}

// The letters are looked at from A on and Space comes last, so B wins over M and Z over Space. The
// whole keyboard is cleared after a hit; otherwise M would be entered by the next call.
TEST_F(Records, KeysHeldTogetherEnterTheAlphabeticallyFirst)
{
    current_record = RECORD{1, 0, "---"};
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

// Two kinds of damage are kept apart. A file that is no packfile is replaced by the 99:99
// placeholder. A packfile that ends early is read as far as it goes, and the fields it does not
// reach keep the caller's values.
TEST_F(Records, BrokenFilesAreReplacedOrLeaveUnreachedFieldsAlone)
{
    struct Case {
        const char *what;
        bool packed;
        std::vector<unsigned char> bytes;
        int seconds, minutes;
        const char *initials;
        bool replaced;
    };
    // Six bytes cover the seconds and only half of the minutes, so 12 is read while the minutes
    // stay 7 and the initials QQQ.
    std::vector<unsigned char> six = record_bytes(12, 34, "XYZ");
    six.resize(6);
    const Case cases[] = {
        {"plain text", false, {'h', 'e', 'l', 'l', 'o', ' ', 'r', 'e', 'c', 'o', 'r', 'd'}, 99, 99,
         "---", true},
        {"empty file", false, {}, 99, 99, "---", true},
        {"two bytes", false, {'s', 'l'}, 99, 99, "---", true},
        {"packfile with six bytes", true, six, 12, 7, "QQQ", false},
        {"empty packfile", true, {}, 5, 7, "QQQ", false},
        {"packfile with more than a record", true, record_bytes(1, 2, "ABCDEFG"), 1, 2, "ABC",
         false},
    };
    for (const Case &c : cases) {
        if (c.packed) {
            write_packed("recs/tower.rec", c.bytes);
        } else {
            std::ofstream out("recs/tower.rec", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        // Start values that differ from the placeholder and the file contents, so an untouched
        // field can be told from one that was set.
        RECORD r{5, 7, "QQQ"};
        load_record(&r);
        EXPECT_EQ(r.seconds, c.seconds) << c.what;
        EXPECT_EQ(r.minutes, c.minutes) << c.what;
        EXPECT_STREQ(r.initials, c.initials) << c.what;
        if (c.replaced) {
            EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(99, 99, "---")) << c.what;
        }
    }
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

// A failed save must leave the previous file whole, so the new content can't simply be written
// over the old.
TEST_F(Records, FailedWriteKeepsTheOldRecord)
{
    write_packed("recs/tower.rec", record_bytes(45, 0, "OLD"));
    {
        // Let no file grow past a few bytes: the new record cannot be written completely.
        FILE_SIZE_LIMIT full(6);
        RECORD r{30, 0, "NEW"};
        // The limit lasts only for this block; the log and the file are checked after it ends.
        save_record(&r);
    }
    EXPECT_EQ(last_log_line(), "Unable to save a record to recs/tower.rec: File too large");
    EXPECT_EQ(unpacked("recs/tower.rec"), record_bytes(45, 0, "OLD"));
}

TEST_F(Records, ARecordThatIsAPipeIsReplacedWithoutWaiting)
{
    // Opening a pipe for reading normally waits until some writer opens it, so a plain open would
    // hang the level start here.
    ASSERT_EQ(mkfifo("recs/tower.rec", 0644), 0);
    RECORD r{5, 7, "QQQ"};
    load_record(&r); // would block for ever on the pipe
    EXPECT_EQ(r.minutes, 99);
    EXPECT_TRUE(std::filesystem::is_regular_file("recs/tower.rec"));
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
