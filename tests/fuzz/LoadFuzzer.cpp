// libFuzzer target: bytes as a content file. Whatever loads (a template or a scene) is made in
// a fresh World and played for a few frames with a tap and a drag, so the fields a file can
// set are exercised by the components that read them, not only by the loader.
//     scripts/fuzz [minutes]
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace {

// A copy of the game's content folder, so a fuzzed file can name the real prefabs, sounds and
// scenes; the fuzzed file itself is written to fuzz/input.json inside it.
std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    if (!Root().empty()) std::filesystem::remove_all(Root(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    char pattern[] = "/tmp/forge_fuzz_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    Root() = pattern;
    std::filesystem::copy(FORGE_CONTENT_DIR, Root(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(Root() / "fuzz");
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(Root() / "fuzz" / "input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Most mutated files are refused; a World is made only for those that load, as it costs
    // more than the load.
    forge::Content content(Root());
    auto scene = content.LoadScene("fuzz/input.json");
    forge::LoadResult<forge::Template> made;
    if (!scene) {
        made = content.LoadTemplate("fuzz/input.json");
        if (!made) return 0;
    }
    forge::World world;
    auto input = std::make_unique<forge::ScriptedInput>();
    input->Tap(1, {225, 400}).Drag(2, 4, {200, 200}, {260, 300}).KeyPress(3, forge::Key::S);
    world.SetInputSource(std::move(input));
    if (scene) scene.value->Instantiate(world);
    else made.value->Instantiate(world);
    world.StepFrames(5);
    return 0;
}
