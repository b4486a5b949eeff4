// Where relative names resolve: the working directory as it is, or shared data read-only with
// the player's files under the XDG directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lumenta/lum_paths.h"
#include "lumenta/tests/lum_test_support.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A scratch directory with a shipped data tree in it and the player's XDG directories.
class Paths : public LumConsoleTest {
protected:
    void SetUp() override
    {
        LumConsoleTest::SetUp();
        shared = dir / "share";
        fs::create_directories(shared / "graphics");
        const char *home = std::getenv("HOME");
        old_home = home ? home : "";
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override
    {
        lum_paths_reset();
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", old_home.c_str(), 1);
        LumConsoleTest::TearDown();
    }
    bool init(const char *override_dir = nullptr, bool portable = false)
    {
        candidates[0] = missing.c_str();
        candidates[1] = shared.c_str();
        LUM_PATH_SETUP setup{"vorlan", "graphics", portable, override_dir, candidates};
        return lum_paths_init(&setup);
    }
    std::string read(const char *name)
    {
        char out[LUM_PATH_SIZE];
        return lum_read_path(name, out, sizeof out);
    }
    std::string written(const char *name)
    {
        char out[LUM_PATH_SIZE];
        return lum_write_path(name, out, sizeof out);
    }
    fs::path shared;
    std::string old_home;
    std::string missing = "/nonexistent/share/vorlan";
    const char *candidates[3] = {nullptr, nullptr, nullptr};
};

TEST_F(Paths, TheWorkingDirectoryWithTheDataKeepsEveryNameAsItIs)
{
    fs::create_directory("graphics");
    ASSERT_TRUE(init(nullptr, true));
    EXPECT_FALSE(lum_paths_installed());
    for (const char *name : {"levels/a.lvl", "recs/a.rec", "lumenta.ini", "graphics/logo.bmp"}) {
        EXPECT_EQ(read(name), name);
        EXPECT_EQ(written(name), name);
    }
    EXPECT_FALSE(fs::exists(dir / "data"));
    // The player's choice still wins over the working directory.
    ASSERT_TRUE(init(shared.c_str(), true));
    EXPECT_TRUE(lum_paths_installed());
    EXPECT_EQ(read("graphics/logo.bmp"), (shared / "graphics/logo.bmp").string());
    // Portable without the data in the working directory: the loaders say what is missing.
    fs::remove("graphics");
    EXPECT_FALSE(init(nullptr, true));
    EXPECT_FALSE(lum_paths_installed());
}

// What the working directory holds never makes an installed game portable: started from a
// folder with graphics/, levels/ and a log, or inside the shared data itself, it reads the
// shared data and writes only to the player's directories.
TEST_F(Paths, AWorkingDirectoryHoldingDataIsNotTheGamesOwn)
{
    fs::create_directories("graphics");
    write(dir / "levels/a.lvl", "here");
    write(dir / "lum_console.log", "old");
    ASSERT_TRUE(init());
    EXPECT_TRUE(lum_paths_installed());
    EXPECT_EQ(read("graphics/logo.bmp"), (shared / "graphics/logo.bmp").string());
    EXPECT_EQ(read("levels/a.lvl"), (shared / "levels/a.lvl").string());
    EXPECT_EQ(written("lum_console.log"), (dir / "data/vorlan/lum_console.log").string());

    fs::current_path(shared);
    ASSERT_TRUE(init());
    EXPECT_TRUE(lum_paths_installed());
    EXPECT_EQ(written("recs/a.rec"), (dir / "data/vorlan/recs/a.rec").string());
    EXPECT_EQ(written("vorlan.ini"), (dir / "config/vorlan/vorlan.ini").string());
    fs::current_path(dir);
}

TEST_F(Paths, InstalledDataIsTheFirstPlaceHoldingIt)
{
    ASSERT_TRUE(init());
    EXPECT_TRUE(lum_paths_installed());
    EXPECT_EQ(std::string(lum_shared_dir()), shared.string());
    EXPECT_EQ(std::string(lum_user_config_dir()), (dir / "config/vorlan").string());
    EXPECT_EQ(std::string(lum_user_data_dir()), (dir / "data/vorlan").string());

    // No candidate holds the data: the first is kept, so the loaders name where they looked.
    fs::remove_all(shared);
    EXPECT_FALSE(init());
    EXPECT_EQ(std::string(lum_shared_dir()), missing);
    EXPECT_FALSE(init((dir / "elsewhere").c_str()));
}

TEST_F(Paths, XdgVariablesAreUsedOnlyWhenAbsolute)
{
    const struct {
        const char *config, *data, *want_config, *want_data;
    } cases[] = {
        {nullptr, nullptr, "home/.config/vorlan", "home/.local/share/vorlan"},
        {"", "", "home/.config/vorlan", "home/.local/share/vorlan"},
        {"relative/config", "relative/data", "home/.config/vorlan", "home/.local/share/vorlan"},
    };
    for (const auto &c : cases) {
        if (c.config) {
            setenv("XDG_CONFIG_HOME", c.config, 1);
            setenv("XDG_DATA_HOME", c.data, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("XDG_DATA_HOME");
        }
        ASSERT_TRUE(init());
        EXPECT_EQ(std::string(lum_user_config_dir()), (dir / c.want_config).string());
        EXPECT_EQ(std::string(lum_user_data_dir()), (dir / c.want_data).string());
    }
}

TEST_F(Paths, ThePlayersFileOfANameWinsAndWritesNeverReachTheSharedData)
{
    for (const char *f : {"levels/a.lvl", "levels/b.lvl", "graphics/logo.bmp", "lumenta.ini"})
        write(shared / f, "shipped");
    write(dir / "data/vorlan/levels/b.lvl", "mine");
    write(dir / "data/vorlan/graphics/logo.bmp", "mine"); // not the player's to replace
    ASSERT_TRUE(init());
    const std::string data = (dir / "data/vorlan").string(), config = (dir / "config/vorlan").string();
    const struct {
        const char *name, *read_from;
    } cases[] = {
        {"levels/a.lvl", "share"},      {"levels/b.lvl", "data/vorlan"},
        {"./levels/b.lvl", "data/vorlan"}, {"graphics/logo.bmp", "share"},
        {"lumenta.ini", "share"},       {"recs/a.rec", "share"},
    };
    for (const auto &c : cases) {
        std::string name = c.name[0] == '.' ? c.name + 2 : c.name;
        EXPECT_EQ(read(c.name), (dir / c.read_from / name).string()) << c.name;
    }
    EXPECT_EQ(read("/abs/x.lvl"), "/abs/x.lvl");

    EXPECT_EQ(written("recs/new.rec"), data + "/recs/new.rec");
    EXPECT_EQ(written("replays/new.rpl"), data + "/replays/new.rpl");
    EXPECT_TRUE(fs::is_directory(data + "/recs"));
    EXPECT_EQ(written("skip_data/a.lvl.skip"), data + "/skip_data/a.lvl.skip");
    EXPECT_EQ(written("shot000.bmp"), data + "/shot000.bmp");
    EXPECT_EQ(written("lum_console.log"), data + "/lum_console.log");
    EXPECT_EQ(written("vorlan.ini"), config + "/vorlan.ini");
    EXPECT_EQ(written("graphics/logo.bmp"), data + "/graphics/logo.bmp");
    struct stat st;
    ASSERT_EQ(stat((data + "/recs").c_str(), &st), 0); // made for the player alone
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Paths, SettingsAreSeededOnceFromTheShippedDefaults)
{
    write(shared / "vorlan.ini", "[sound]\nmusic = 1\n");
    ASSERT_TRUE(init());
    char out[LUM_PATH_SIZE];
    std::string mine = (dir / "config/vorlan/vorlan.ini").string();
    EXPECT_EQ(std::string(lum_config_path("vorlan.ini", out, sizeof out)), mine);
    EXPECT_EQ(lum_read_file(mine), "[sound]\nmusic = 1\n");
    write(mine, "[sound]\nmusic = 0\n");
    lum_config_path("vorlan.ini", out, sizeof out);
    EXPECT_EQ(lum_read_file(mine), "[sound]\nmusic = 0\n");
    // Nothing shipped: the player's name, no file made.
    EXPECT_EQ(std::string(lum_config_path("other.ini", out, sizeof out)),
              (dir / "config/vorlan/other.ini").string());
    EXPECT_FALSE(fs::exists(dir / "config/vorlan/other.ini"));
    EXPECT_FALSE(fs::exists(mine + ".new"));
    // No name at all names no settings file and copies nothing.
    lum_config_path(nullptr, out, sizeof out);
    EXPECT_FALSE(fs::is_regular_file(out));
}

TEST_F(Paths, ListingsReadThePlayersDirectoryFirst)
{
    char dirs[2][LUM_PATH_SIZE];
    fs::create_directory("graphics");
    ASSERT_TRUE(init(nullptr, true));
    ASSERT_EQ(lum_list_dirs("levels/", dirs, 2), 1);
    EXPECT_STREQ(dirs[0], "levels/");
    fs::remove("graphics");
    ASSERT_TRUE(init());
    ASSERT_EQ(lum_list_dirs("episodes", dirs, 2), 2);
    EXPECT_EQ(std::string(dirs[0]), (dir / "data/vorlan/episodes").string());
    EXPECT_EQ(std::string(dirs[1]), (shared / "episodes").string());
    ASSERT_EQ(lum_list_dirs("skyboxes", dirs, 2), 1);
    EXPECT_EQ(std::string(dirs[0]), (shared / "skyboxes").string());
}

// The folders are made and tried with a file; a place where no folder can be made (here a file
// stands in its way, which stops root as well) names the folder and why.
TEST_F(Paths, FoldersThatCannotTakeFilesAreNamedWithTheReason)
{
    ASSERT_TRUE(init());
    char where[LUM_PATH_SIZE] = "", why[128] = "";
    EXPECT_TRUE(lum_user_dirs_writable(where, sizeof where, why, sizeof why));
    EXPECT_TRUE(fs::is_directory(dir / "config/vorlan"));
    EXPECT_TRUE(fs::is_directory(dir / "data/vorlan"));
    EXPECT_TRUE(fs::is_empty(dir / "data/vorlan")); // the trial file is gone

    write(dir / "blocked", "a file, not a folder");
    setenv("XDG_DATA_HOME", (dir / "blocked").c_str(), 1);
    ASSERT_TRUE(init());
    EXPECT_FALSE(lum_user_dirs_writable(where, sizeof where, why, sizeof why));
    EXPECT_EQ(std::string(where), (dir / "blocked/vorlan").string());
    EXPECT_STREQ(why, "Not a directory");

    // Portable: the working directory itself.
    fs::create_directory("graphics");
    ASSERT_TRUE(init(nullptr, true));
    EXPECT_TRUE(lum_user_dirs_writable(where, sizeof where, why, sizeof why));
}

TEST_F(Paths, ANameTooLongForThePathIsNoPathAtAll)
{
    ASSERT_TRUE(init());
    std::string name = "levels/" + std::string(LUM_PATH_SIZE, 'x') + ".lvl";
    EXPECT_EQ(read(name.c_str()), "");
    EXPECT_EQ(written(name.c_str()), "");
}

} // namespace
