// The safe write on full disks, over planted links and long names; stale temporaries; regular-only
// opening; existence without patterns; checked configuration files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <thread>
#include "lumenta/tests/lum_test_support.h"
#include "lumenta/config_file.h"
#include "lumenta/safe_write.h"
#include "tests/support/full_disk.h"

namespace {

namespace fs = std::filesystem;

// Runs the saving, sweeping, opening and configuration calls on real files and judges them by what
// is left on disk. Most tests take one path: put() plants the starting files, the call under test
// runs, then lum_read_file() and temporaries() show whether the target holds the old or the new
// bytes and whether a temporary stayed behind. Failures are brought about for real, with a
// file-size limit or a small tmpfs, so the reasons compared are system error texts. Relative names
// are used throughout, so the tests need the working directory to be the fixture's dir.
std::vector<std::string> temporaries(const fs::path &dir)
{
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The ending is not looked at: a leftover with any suffix counts.
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(LUM_TEMP_PREFIX, 0) == 0)
            out.push_back(e.path().filename().string());
    return out;
}

void put(const std::string &path, const std::string &bytes)
{
    // The stream is a temporary object, so the file is flushed and closed when the statement ends
    // and the next call sees every byte.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the bytes as they were before packing. A file that cannot be opened as packed yields a
// marker text instead, which then shows up in the failed comparison.
std::string unpack(const char *path)
{
    std::string out;
    PACKFILE *f = pack_fopen(path, "rp");
    if (!f)
        return "<not a packfile>";
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = pack_getc(f)) != EOF)
        out += static_cast<char>(c);
    pack_fclose(f);
    return out;
}

using SafeWrite = LumConsoleTest;

TEST_F(SafeWrite, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporary)
{
    put("level.LVL", "old");
    // A new file under the usual umask of 022 would get 0644, so finding 0640 afterwards shows
    // that the mode came from the old file.
    chmod("level.LVL", 0640);
    char why[64] = "";
    ASSERT_TRUE(lum_safe_write("level.LVL", "new bytes", 9, why, sizeof why)) << why;
    EXPECT_EQ(lum_read_file("level.LVL"), "new bytes");
    struct stat st;
    ASSERT_EQ(stat("level.LVL", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    fs::create_directory("sub");
    ASSERT_TRUE(lum_safe_write("sub/new.rec", "", 0));
    EXPECT_EQ(fs::file_size("sub/new.rec"), 0u);
    // Both directories are searched, so a temporary is noticed whether it was made beside the
    // target or in the working directory.
    EXPECT_TRUE(temporaries(".").empty());
    EXPECT_TRUE(temporaries("sub").empty());
}

TEST_F(SafeWrite, PackedFileIsAllegrosOwnPackingOfTheBytes)
{
    std::string data(3000, '\0');
    for (std::size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<char>(i * 7 % 13);
    ASSERT_TRUE(lum_safe_write_packed("ours.lvl", data.data(), data.size()));
    PACKFILE *f = pack_fopen("allegros.lvl", "wp");
    ASSERT_NE(f, nullptr);
    pack_fwrite(data.data(), static_cast<long>(data.size()), f);
    pack_fclose(f);
    EXPECT_EQ(unpack("ours.lvl"), data);
    // The round trip above would pass for any packing Allegro can undo; comparing the stored bytes
    // pins the format itself.
    EXPECT_EQ(lum_read_file("ours.lvl"), lum_read_file("allegros.lvl")) << "same stored format";
}

// Under a file-size limit (which every machine has) the write fails as on a full disk: the old
// file stays whole, no temporary is left, and the reason is the system's.
TEST_F(SafeWrite, FailedWriteKeepsTheOldFile)
{
    std::string noise(20000, '\0');
    unsigned x = 1;
    // Unsigned arithmetic wraps, and the top byte of each step is the least regular. Such bytes
    // hardly pack, so the packed write outgrows the limit as the plain one does.
    for (char &c : noise)
        c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    put("record.rec", "old record");
    {
        // 4096 bytes is far below the 20000 to be written, and the inner block keeps the checks
        // after it outside the object's scope.
        FILE_SIZE_LIMIT limit(4096);
        char why[64] = "";
        EXPECT_FALSE(lum_safe_write("record.rec", noise.data(), noise.size(), why, sizeof why));
        EXPECT_STREQ(why, "File too large");
        EXPECT_FALSE(lum_safe_write_packed("record.rec", noise.data(), noise.size(), why, sizeof why));
    }
    EXPECT_EQ(lum_read_file("record.rec"), "old record");
    EXPECT_TRUE(temporaries(".").empty());
}

TEST_F(SafeWrite, FullTmpfsKeepsTheOldFileAndSavesOnceThereIsRoom)
{
    fs::create_directory("disk");
    const std::string disk = (dir / "disk").string();
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    // Stored before the filler takes the remaining space; afterwards there would be no room for
    // it.
    put(disk + "/level.LVL", "old level");
    {
        int fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char> block(4096, 'f');
        // The condition does the work: a short write goes round again, and the loop ends when
        // write() returns -1 on the full disk. 64k holds at most 16 such blocks.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    const std::string level(9000, 'L');
    char why[64] = "";
    EXPECT_FALSE(lum_safe_write((disk + "/level.LVL").c_str(), level.data(), level.size(), why,
                                sizeof why));
    EXPECT_STREQ(why, "No space left on device");
    EXPECT_EQ(lum_read_file(disk + "/level.LVL"), "old level");
    EXPECT_TRUE(temporaries(disk).empty());
    make_room(disk);
    // The same call with the same bytes now has to succeed, so the failed attempt may leave
    // nothing that blocks a retry.
    EXPECT_TRUE(lum_safe_write((disk + "/level.LVL").c_str(), level.data(), level.size()));
    EXPECT_EQ(lum_read_file(disk + "/level.LVL"), level);
    unmount_tmpfs(disk);
}

TEST_F(SafeWrite, NeverWritesThroughAPlantedLink)
{
    // Links planted at every name a save used to take, or might be guessed to take.
    fs::create_directory("levels");
    put("outside", "not yours");
    fs::create_symlink(dir / "outside", "levels/x.LVL.tmp");
    // The macros are string literals, so they join with the eight zeros into one file name.
    fs::create_symlink(dir / "outside", "levels/" LUM_TEMP_PREFIX "00000000" LUM_TEMP_SUFFIX);
    ASSERT_TRUE(lum_safe_write("levels/x.LVL", "level", 5));
    EXPECT_EQ(lum_read_file("outside"), "not yours");
    EXPECT_EQ(lum_read_file("levels/x.LVL"), "level");
    // A link at the file itself is replaced by the file, not written through.
    fs::create_symlink(dir / "outside", "levels/y.LVL");
    ASSERT_TRUE(lum_safe_write("levels/y.LVL", "level", 5));
    EXPECT_EQ(lum_read_file("outside"), "not yours");
    // is_symlink() looks at the name itself without following it, which tells a replaced link from
    // one written through.
    EXPECT_FALSE(fs::is_symlink("levels/y.LVL"));
}

TEST_F(SafeWrite, NamesUpTo255CharactersSave)
{
    // 255 bytes is the usual limit for one name on Linux. A temporary named after its target plus
    // ".tmp" would already fail at 252, since 252 + 4 = 256.
    for (int length : {252, 253, 254, 255}) {
        std::string name = std::string(static_cast<std::size_t>(length) - 4, 'n') + ".LVL";
        ASSERT_EQ(name.size(), static_cast<std::size_t>(length));
        char why[64] = "";
        EXPECT_TRUE(lum_safe_write(name.c_str(), "x", 1, why, sizeof why)) << length << " " << why;
        EXPECT_EQ(lum_read_file(name), "x");
    }
    EXPECT_TRUE(temporaries(".").empty());
}

TEST_F(SafeWrite, AMissingDirectoryIsReportedWithItsReason)
{
    char why[64] = "";
    EXPECT_FALSE(lum_safe_write("nowhere/x.rec", "x", 1, why, sizeof why));
    EXPECT_STREQ(why, "No such file or directory");
}

TEST_F(SafeWrite, StaleTemporariesGoAndNothingElse)
{
    put(LUM_TEMP_PREFIX "0123abcd" LUM_TEMP_SUFFIX, "killed save");
    fs::create_symlink("/etc/passwd", LUM_TEMP_PREFIX "ffffffff" LUM_TEMP_SUFFIX);
    // Carries the prefix and suffix, but "notours" is not eight hexadecimal digits, so the sweep
    // must not count it as a temporary.
    put(LUM_TEMP_PREFIX "notours" LUM_TEMP_SUFFIX, "kept");
    put("x.LVL", "kept");
    fs::create_directory(LUM_TEMP_PREFIX "00000001" LUM_TEMP_SUFFIX);
    // The two are the plain 0123abcd file and the ffffffff link. The link itself goes, not the
    // file it points to, and the directory stays despite its matching name.
    EXPECT_EQ(lum_remove_stale_temporaries("."), 2);
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    EXPECT_TRUE(fs::exists(LUM_TEMP_PREFIX "notours" LUM_TEMP_SUFFIX));
    EXPECT_TRUE(fs::exists("x.LVL"));
    EXPECT_TRUE(fs::is_directory(LUM_TEMP_PREFIX "00000001" LUM_TEMP_SUFFIX));
    EXPECT_EQ(lum_remove_stale_temporaries("missing"), 0);
}

// Another instance starting while a save is under way leaves that save's temporary alone: its
// writer's process runs, or the file is locked. Only a dead writer's unlocked one goes.
TEST_F(SafeWrite, TheSweepLeavesTheTemporariesOfALiveWriter)
{
    // The child exits at once and is then reaped. Until that wait it would be a zombie, whose
    // process id still exists.
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // a process id that is gone
    const std::string gone = LUM_TEMP_PREFIX + std::to_string(child) + "-0123abcd" LUM_TEMP_SUFFIX;
    // The parent process is certainly running and is not this one, so it stands in for another
    // instance.
    const std::string alive = LUM_TEMP_PREFIX + std::to_string(getppid()) + "-0123abcd" LUM_TEMP_SUFFIX;
    // This name carries no process id, so the lock is all that can protect the file.
    const std::string locked = LUM_TEMP_PREFIX "89abcdef" LUM_TEMP_SUFFIX;
    put(gone, "killed save");
    put(alive, "save under way");
    put(locked, "save under way");
    int fd = open(locked.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The lock belongs to another open file, as another process's would.
    EXPECT_EQ(lum_remove_stale_temporaries("."), 1);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(locked));
    // Closing the only descriptor of that open file releases its flock.
    close(fd);
    EXPECT_EQ(lum_remove_stale_temporaries("."), 1) << "unlocked, the old-style one goes";
    EXPECT_TRUE(fs::exists(alive));
}

TEST_F(SafeWrite, OnlyRegularFilesAreOpenedAndNoneWaits)
{
    // A plain read-only open of a FIFO waits until some writer opens it, so a careless open would
    // hang here.
    ASSERT_EQ(mkfifo("pipe.rec", 0644), 0);
    fs::create_directory("dir.rec");
    put("plain.rec", "x");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lum_open_regular("pipe.rec"), -1);
    EXPECT_EQ(lum_open_regular_packfile("pipe.rec", true), nullptr);
    // open() accepts a directory for reading, so this refusal takes a check of the file type.
    EXPECT_EQ(lum_open_regular("dir.rec"), -1);
    EXPECT_EQ(lum_open_regular_packfile("plain.rec", true), nullptr) << "not a packfile";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    int fd = lum_open_regular("plain.rec");
    EXPECT_GE(fd, 0);
    close(fd);
    PACKFILE *f = lum_open_regular_packfile("plain.rec", false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pack_getc(f), 'x');
    pack_fclose(f);
}

TEST_F(SafeWrite, ExistenceIsTakenLiterallyAndFast)
{
    put("abc.lvl", "x");
    // A matcher that backtracks at each star can take exponential time on this, hence the time
    // limit below. Taken literally it is an ordinary file name.
    const std::string stars(18, '*');
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lum_file_exists("a*.lvl"));
    EXPECT_FALSE(lum_file_exists((stars + ".lvl").c_str()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(lum_file_exists("abc.lvl"));
    put(stars, "x");
    EXPECT_TRUE(lum_file_exists(stars.c_str()));
    fs::create_directory("folder");
    EXPECT_FALSE(lum_file_exists("folder"));
}

TEST(ConfigText, Utf8IsCheckedByteByByte)
{
    // The accepted second row mixes sequences of one to four bytes. Among the refused ones, C0 80
    // spells 0 in two bytes, ED A0 80 gives U+D800, and F4 90 80 80 gives U+110000, one past the
    // last code point.
    struct Case {
        const char *bytes;
        bool ok;
    } cases[] = {
        {"plain = 1\n", true},
        {"name = caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE\n", true},
        {"\xFF\x9D\x9D\x9D\x9D\x9D\x9D\x9D", false},
        {"\xFD\x80\x80\x80\x80\x80", false},
        {"\xC0\x80", false},         // overlong NUL
        {"\xC3", false},             // cut short
        {"\xE2\x82", false},
        {"\x80", false},             // stray continuation
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
    };
    for (const Case &c : cases)
        EXPECT_EQ(lum_is_utf8(reinterpret_cast<const unsigned char *>(c.bytes), std::strlen(c.bytes)),
                  c.ok)
            << c.bytes;
}

TEST_F(SafeWrite, ConfigFilesThatWouldHangAllegroAreRefused)
{
    put("good.ini", "[skybox]\nfront = a.bmp\n");
    // Sets a known state first: each refusal below must leave this file's settings in force.
    ASSERT_TRUE(lum_set_config_file("good.ini"));
    EXPECT_STREQ(get_config_string("skybox", "front", ""), "a.bmp");
    for (const char *bytes : {"\xFF\x9D\x9D\x9D\x9D\x9D\x9D\x9D", "[levels]\nlevel_1=\xFD\x80\x80\x80\x80\x80\n"}) {
        put("bad.ini", bytes);
        char why[64] = "";
        EXPECT_FALSE(lum_set_config_file("bad.ini", why, sizeof why));
        EXPECT_STREQ(why, "not valid UTF-8 text");
        EXPECT_STREQ(get_config_string("skybox", "front", ""), "a.bmp") << "left as it was";
    }
    ASSERT_EQ(mkfifo("pipe.ini", 0644), 0);
    EXPECT_FALSE(lum_set_config_file("pipe.ini"));
    // A file that does not exist is accepted, and lookups then return the default they are given.
    ASSERT_TRUE(lum_set_config_file("missing.ini"));
    EXPECT_EQ(get_config_int(nullptr, "lum_screen_w", 640), 640);
}

} // namespace
