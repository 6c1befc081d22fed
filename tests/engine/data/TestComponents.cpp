/*
 * Registers the components the data tests name in their JSON and holds the state those tests
 * share. The journal and the clip counter last for the whole process, so a test has to clear the
 * journal or compare counts from its own starting point.
 */
#include "TestComponents.h"

#include <fstream>
#include <sstream>

#include "engine/data/AssetKinds.h"
#include "engine/data/Content.h"
#include "ContentDir.h"

namespace datatest {

FORGE_COMPONENT(TextLabel);
FORGE_COMPONENT(Gate);
FORGE_COMPONENT(Receiver);
FORGE_COMPONENT(Trigger);
FORGE_COMPONENT(Probe);
FORGE_COMPONENT(NeedsArgument);

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

void MakeLoaderSpares() {
    ContentDir dir("_spares");
    dir.Write("spares.json", R"({"components": [{"type": "Gate", "Pivot": {"ref": ""}}]})");
    forge::Content content(dir.root);
    EXPECT_TRUE(content.LoadTemplate("spares.json"));
}

int& ClipLoads() {
    static int loads = 0;
    return loads;
}

void RegisterClipKind() {
    forge::AssetKinds::Get().Register<TestClip>(
        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<TestClip> {
            // Counted before the file is read, so a failed load counts too.
            ++ClipLoads();
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            // Only a file holding exactly this text is refused.
            if (text.str() == "bad") {
                error = "not a clip";
                return nullptr;
            }
            auto clip = std::make_shared<TestClip>();
            clip->text = text.str();
            return clip;
        });
}

}  // namespace datatest
