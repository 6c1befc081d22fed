// Sources and clips described in content files, as level designers write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Content.h"
#include "tests/support/TempContentDir.h"

using namespace forge;

namespace {

// Checks that an audio source described in JSON loads its clip, and that a bad clip is reported.
// The helper fills a temporary content folder with one real WAV, and each test writes its own
// files there before opening a Content on it. The loaded template is then either instantiated in a
// World and stepped, or expected to fail with a reason.
class ContentFolder {
public:
    ContentFolder() : folder("forge-audio"), root(folder.Path()) {
        std::filesystem::create_directories(root / "sounds");
        std::filesystem::copy_file(std::filesystem::path(FORGE_CONTENT_DIR) / "sounds" / "win.wav", root / "sounds" / "win.wav");
    }
    void Write(const std::string& path, const std::string& text) const { folder.Write(path, text); }

private:
    // Declared before root because members are built in declaration order and root is read from
    // this folder's path.
    forge::test::TempContentDir folder;

public:
    std::filesystem::path root;
};

TEST(AudioContent, ATemplatedSourceLoadsItsClipAndPlaysOnAwake) {
    ContentFolder dir;
    dir.Write("jingle.json", R"({"components": [{"type": "AudioSource", "clip": "sounds/win.wav",
                                                 "volume": 0.5, "pitch": 2}]})");
    Content content(dir.root);
    auto jingle = content.LoadTemplate("jingle.json");
    ASSERT_TRUE(jingle) << jingle.error;
    World world;
    GameObject& go = jingle->Instantiate(world);
    auto* source = go.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip);
    EXPECT_NEAR(source->clip->length(), 0.8, 1e-9);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    // 0.8 s at pitch 2 from frame 1: frames 1 to 24.
    world.StepFrames(24);
    EXPECT_TRUE(source->isPlaying());
    // Frame 25 is the first one past the clip's end.
    world.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioContent, ABrokenClipStopsTheLoadWithItsReason) {
    ContentFolder dir;
    const char cut[] = "RIFF\x10\x00\x00\x00WAVEfmt ";  // a header that promises 16 bytes after it
    // The explicit length keeps the zero bytes, where a plain C string would end after the fifth
    // character; the minus one drops the terminator. The file is 16 bytes long, so only 8 follow
    // the size field.
    dir.Write("sounds/broken.wav", std::string(cut, sizeof cut - 1));
    dir.Write("speaker.json", R"({"components": [{"type": "AudioSource", "clip": "sounds/broken.wav"}]})");
    Content content(dir.root);
    auto speaker = content.LoadTemplate("speaker.json");
    ASSERT_FALSE(speaker);
    EXPECT_NE(speaker.error.find("/components/0/clip: cannot load the clip"), std::string::npos) << speaker.error;
    EXPECT_NE(speaker.error.find("not a readable WAV file"), std::string::npos)
        << speaker.error;
}

}  // namespace
