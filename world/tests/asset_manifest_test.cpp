// The start-up file list: its groups in loading order, and every file there in the game's data.
#include <fstream>
#include <string>
#include <gtest/gtest.h>
#include "world/asset_manifest.h"

namespace {

// Reads at most n bytes. A file that cannot be opened gives an empty string and a short one gives
// what it has, because the result is cut to the count actually read.
std::string head_of(const std::string &path, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(AssetList, GroupsComeInLoadingOrderWithTheirCounts)
{
    const struct {
        ASSET_GROUP group;
        int count;
    } groups[] = {
        {ASSET_TILES, ASSET_TILE_COUNT},       {ASSET_WORLD_PICTURES, ASSET_WORLD_PICTURE_COUNT},
        {ASSET_SKYBOXES, ASSET_SKYBOX_COUNT},  {ASSET_MENU_PICTURES, ASSET_MENU_PICTURE_COUNT},
        {ASSET_MODELS, ASSET_MODEL_COUNT},     {ASSET_SOUNDS, 1},
        {ASSET_FONTS, 3},
    };
    // Index at which the next group has to start. Adding up the counts proves that the groups lie
    // end to end in asset_files, without gaps or overlaps, and together cover the whole list.
    int next = 0;
    for (const auto &g : groups) {
        int count = 0;
        const ASSET_FILE *first = asset_group(g.group, &count);
        EXPECT_EQ(count, g.count) << "group " << g.group;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first - asset_files, next) << "group " << g.group << " follows the one before";
        next += count;
    }
    EXPECT_EQ(next, asset_file_count);
    // Texture names are handed out in loading order: the tiles come first, 1 to 48.
    EXPECT_STREQ(asset_files[0].file, "graphics/tiles/tile1.bmp");
    EXPECT_STREQ(asset_files[ASSET_TILE_COUNT - 1].file, "graphics/tiles/tile48.bmp");
}

TEST(AssetList, EveryFileIsInTheGeneratedDataInItsFormat)
{
    const std::string game = VORLAN_GAME_DIR;
    // The first tile stands for the whole data set: without it the test is skipped, but once it
    // exists every other listed file must exist too.
    if (head_of(game + "/" + asset_files[0].file, 2).empty())
        GTEST_SKIP() << "no generated game data in " << game;
    for (int i = 0; i < asset_file_count; i++) {
        const ASSET_FILE &a = asset_files[i];
        SCOPED_TRACE(a.file);
        // 18 bytes is the length of a TGA header, the longest piece examined below; byte 2 holds
        // its image type and byte 16 its bits per pixel.
        std::string head = head_of(game + "/" + a.file, 18);
        ASSERT_FALSE(head.empty()) << "missing";
        switch (a.type) {
        case ASSET_BMP: EXPECT_EQ(head.substr(0, 2), "BM"); break;
        case ASSET_TGA: // uncompressed true colour
            ASSERT_GE(head.size(), 18u);
            EXPECT_EQ(head[2], 2);
            EXPECT_TRUE(head[16] == 24 || head[16] == 32);
            break;
        case ASSET_SKYBOX: EXPECT_EQ(head.substr(0, 8), "[skybox]"); break;
        case ASSET_MODEL: EXPECT_EQ(head.substr(0, 10), "MS3D000000"); break;
        case ASSET_DATAFILE: EXPECT_EQ(head.substr(0, 4), "slh."); break;
        }
    }
}

} // namespace
