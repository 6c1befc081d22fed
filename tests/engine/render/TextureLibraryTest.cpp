#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/TextureLibrary.h"

using namespace forge;

namespace {

size_t LinesMentioning(World& world, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : world.Logs().Lines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST(TextureLibrary, BuiltInPicturesHaveTheirShape) {
    auto& lib = TextureLibrary::Get();
    auto disc = lib.Find("disc");
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc, lib.Find("disc"));  // made once
    const int mid = disc->width / 2;
    EXPECT_GT(disc->At(mid, mid)[3], 240);  // dark in the middle
    EXPECT_EQ(disc->At(0, 0)[3], 0);        // gone at the corners
    EXPECT_GT(disc->At(mid, mid)[3], disc->At(mid, disc->height / 8)[3]);

    auto dashes = lib.Find("dashes");
    ASSERT_NE(dashes, nullptr);
    EXPECT_GT(dashes->At(dashes->width / 4, 0)[3], 240);     // a dash
    EXPECT_EQ(dashes->At(dashes->width * 3 / 4, 0)[3], 0);   // a gap
    for (const char* name : {"white", "square", "circle", "ring", "stripes", "checker", "arrow"})
        EXPECT_NE(lib.Find(name), nullptr) << name;
}

TEST(TextureLibrary, PathsOutsideTheContentFolderAreRefusedAndMissingFilesReportedOnce) {
    World world;
    auto& lib = TextureLibrary::Get();
    EXPECT_EQ(lib.Find("../../etc/passwd"), nullptr);
    EXPECT_EQ(lib.Find("/etc/passwd"), nullptr);
    EXPECT_EQ(LinesMentioning(world, "texture \"../../etc/passwd\""), 1u);
    EXPECT_EQ(lib.Find("textures/missing.png"), nullptr);
    EXPECT_EQ(lib.Find("textures/missing.png"), nullptr);
    EXPECT_EQ(LinesMentioning(world, "texture \"textures/missing.png\""), 1u);
}

}  // namespace
