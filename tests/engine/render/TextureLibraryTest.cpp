/*
 * Tests how a name in a JSON field becomes a texture, whether it stands for a picture built into
 * the library or an image file. The fixture puts a real folder on disk with one small PNG whose
 * pixels are known; tests write JSON beside it and load that through a Content opened on the
 * folder. Sharing is checked by comparing texture pointers, and refusals by text found in the
 * error message. The decoding test goes round Content and hands altered PNG bytes straight to the
 * decoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/render/FrameImage.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"

using namespace forge;

namespace {

TEST(TextureLibrary, BuiltInPicturesHaveTheirShape) {
    auto& lib = TextureLibrary::Get();
    auto disc = lib.Find("disc");
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc, lib.Find("disc"));  // made once
    const int mid = disc->width / 2;
    EXPECT_GT(disc->At(mid, mid)[3], 240);  // dark in the middle
    EXPECT_EQ(disc->At(0, 0)[3], 0);        // gone at the corners
    // An eighth of the way down the middle column must be fainter than the centre, so alpha has to
    // fall off towards the rim.
    EXPECT_GT(disc->At(mid, mid)[3], disc->At(mid, disc->height / 8)[3]);

    auto dashes = lib.Find("dashes");
    ASSERT_NE(dashes, nullptr);
    // Samples sit at a quarter and three quarters of the width, the middle of each half, so a
    // softened edge between dash and gap would not disturb them.
    EXPECT_GT(dashes->At(dashes->width / 4, 0)[3], 240);     // a dash
    EXPECT_EQ(dashes->At(dashes->width * 3 / 4, 0)[3], 0);   // a gap
    for (const char* name : {"white", "square", "circle", "ring", "stripes", "checker", "arrow"})
        EXPECT_NE(lib.Find(name), nullptr) << name;
}

// Texture fields and material files name images of the content folder, loaded through it with
// the same path checks as every other asset, or built-in pictures by name.
class TextureContent : public ::testing::Test {
protected:
    // The test's name is part of the folder's, so tests run side by side in separate processes
    // don't delete each other's files.
    std::filesystem::path root = std::filesystem::path(FORGE_TEST_BINARY_DIR) /
                                 (std::string("texture_content_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what a run that stopped before TearDown left behind; a missing folder is no error
        // here.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "textures");
        std::filesystem::create_directories(root / "materials");
        // A 3 x 2 picture, red on the left column.
        FrameImage image;
        image.width = 3;
        image.height = 2;
        image.pixels.assign(3 * 2 * 4, 255);
        for (int y = 0; y < 2; ++y) {
            // Row y starts at byte y * 12 (3 pixels of 4 bytes). Zeroing green and blue of its
            // first pixel turns opaque white into opaque red.
            uint8_t* p = &image.pixels[static_cast<size_t>(y) * 3 * 4];
            p[1] = p[2] = 0;
        }
        std::string error;
        ASSERT_TRUE(image.WritePng((root / "textures" / "coin.png").string(), error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a Content reads it. Folders in the path must already exist.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // `sprite` is pasted in as raw JSON, so a string must bring its own quotes. The result is
    // empty when the template loads. A new Content each call keeps one case from seeing what
    // another loaded.
    std::string LoadError(const std::string& sprite) {
        Write("sign.json", R"({"components": [{"type": "SpriteRenderer", "sprite": )" + sprite + "}]}");
        Content content(root);
        auto loaded = content.LoadTemplate("sign.json");
        return loaded ? "" : loaded.error;
    }
};

TEST_F(TextureContent, SpritesAreImageFilesOrBuiltInPictures) {
    Write("signs.json", R"({"children": [
        {"name": "File", "components": [{"type": "SpriteRenderer", "sprite": "textures/coin.png"}]},
        {"name": "Again", "components": [{"type": "SpriteRenderer", "sprite": {"texture": "textures/coin.png"}}]},
        {"name": "Builtin", "components": [{"type": "SpriteRenderer", "sprite": "disc"}]}]})");
    Content content(root);
    auto signs = content.LoadTemplate("signs.json");
    ASSERT_TRUE(signs) << signs.error;
    World world;
    GameObject& copy = signs->Instantiate(world);
    // The JSON gives its root no name, and the copy is found under "signs", the file's name
    // without its extension.
    const auto& file = world.Find("signs/File")->GetComponent<SpriteRenderer>()->sprite;
    ASSERT_TRUE(file);
    EXPECT_EQ(file.Path(), "textures/coin.png");
    EXPECT_EQ(file->width, 3);
    EXPECT_EQ(file->height, 2);
    EXPECT_EQ(file->At(0, 1)[0], 255);
    // Red is 255 in both colours of the picture, so green tells them apart: 0 in column 0, 255 in
    // column 2.
    EXPECT_EQ(file->At(0, 1)[1], 0);
    EXPECT_EQ(file->At(2, 0)[1], 255);
    // One load per file, shared by every field that names it.
    EXPECT_EQ(world.Find("signs/Again")->GetComponent<SpriteRenderer>()->sprite.Get(), file.Get());
    EXPECT_EQ(world.Find("signs/Builtin")->GetComponent<SpriteRenderer>()->sprite.Get(),
              TextureLibrary::Get().Find("disc").get());
    (void)copy;
}

TEST_F(TextureContent, PathsThatLeaveTheContentFolderOrNameNoImageAreRefused) {
    std::filesystem::path outside = root.parent_path() / (root.filename().string() + "_outside.png");
    // A readable picture, so the link to it can't be refused merely for bad image data. It lies
    // beside the root, where clearing the root doesn't reach, hence the overwrite here and the
    // removal at the end.
    std::filesystem::copy_file(root / "textures" / "coin.png", outside, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_symlink(outside, root / "textures" / "link.png");
    Write("textures/notes.png", "not a picture");
    struct Case {
        const char* sprite;
        const char* message;
    };
    const Case cases[] = {
        {R"("../outside.png")", "/components/0/sprite: "},
        {R"("/etc/passwd")", "/components/0/sprite: "},
        {R"("textures/link.png")", "/components/0/sprite: "},
        {R"("textures/missing.png")", "missing.png"},
        {R"("textures/notes.png")", "not an image this program reads"},
        {R"("no-such-picture")", "no-such-picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        std::string error = LoadError(c.sprite);
        // A sprite that loaded by mistake gives an empty error, which contains neither text, so
        // both checks fail.
        EXPECT_NE(error.find("sign.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::filesystem::remove(outside);
}

TEST_F(TextureContent, MaterialFilesLoadTheirTextureThroughTheContentFolder) {
    Write("materials/coin.json", R"({"mainTexture": "textures/coin.png"})");
    Write("materials/stolen.json", R"({"mainTexture": "../../etc/passwd"})");
    Write("materials/road.json", R"({"mainTexture": "dashes"})");
    Content content(root);
    std::string problem;
    auto coin = content.LoadAsset<Material>("materials/coin.json", problem);
    ASSERT_TRUE(coin) << problem;
    ASSERT_NE(coin->texture(), nullptr);
    // The same Content must hand back the very texture the material holds, not a second copy of
    // the file.
    EXPECT_EQ(coin->texture(), content.LoadAsset<Texture>("textures/coin.png", problem).get());
    auto road = content.LoadAsset<Material>("materials/road.json", problem);
    ASSERT_TRUE(road) << problem;
    EXPECT_EQ(road->texture(), TextureLibrary::Get().Find("dashes").get());
    EXPECT_FALSE(content.LoadAsset<Material>("materials/stolen.json", problem));
    EXPECT_NE(problem.find("/mainTexture: "), std::string::npos) << problem;
    // Read without a content folder, a material can only name built-in pictures.
    std::string error;
    EXPECT_FALSE(Material::FromJsonText(R"({"mainTexture": "textures/coin.png"})", error));
    EXPECT_NE(error.find("needs the content folder"), std::string::npos) << error;
}

TEST_F(TextureContent, HugeOrTruncatedImagesAreRefusedBeforeTheyAreDecoded) {
    // A PNG header claiming 5000 x 5000 pixels.
    std::ifstream in(root / "textures" / "coin.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The loop below writes bytes 16 to 23, so at least 24 must be there.
    ASSERT_GT(png.size(), 24u);
    std::vector<uint8_t> huge = png;
    for (size_t at : {16u, 20u}) {
        // Width and height are big-endian 32-bit numbers at bytes 16 and 20 of a PNG; 0x1388 is
        // 5000. The pixel data still belongs to the 3 x 2 picture.
        huge[at] = 0x00; huge[at + 1] = 0x00; huge[at + 2] = 0x13; huge[at + 3] = 0x88;
    }
    std::string error;
    EXPECT_FALSE(Texture::Decode(huge, "huge", error));
    EXPECT_NE(error.find("at most 4096 on a side"), std::string::npos) << error;
    for (size_t n = 0; n < png.size(); n += 7) {
        std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(n));
        // Without this, a message from an earlier decode would pass for one from this cut.
        error.clear();
        auto t = Texture::Decode(cut, "cut", error);
        // Null and a message must come together: no silent failure, and no picture with an error.
        // The cuts start at zero bytes and stop short of the whole file.
        EXPECT_EQ(t == nullptr, !error.empty()) << n;
    }
}

}  // namespace
