// libFuzzer target: bytes as a content file. Whatever loads (a template or a scene) is made in
// a World and played for a few frames with a tap and a drag, so the fields a file can set are
// exercised by the components that read them, not only by the loader.
//     scripts/fuzz [minutes]
//
// Throughput is what finds faults, so the work that does not depend on the input is done once:
// the content folder is copied to memory (/dev/shm when there is one) and every file of it is
// loaded into one Content that all inputs share, so a fuzzed file that names a prefab finds it
// parsed. Each input is still independent: the fuzzed file is forgotten by the Content after
// its run (cached templates are never changed by what is made of them), and what loads is made
// in a World of its own, torn down with everything the input left in it (objects, routines,
// class-wide values and events).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace {

constexpr const char* kInput = "fuzz/input.json";

struct Fixture {
    std::filesystem::path root;  // a copy of the content folder, with the fuzzed file in fuzz/
    std::unique_ptr<forge::Content> content;
};

Fixture& State() {
    static Fixture fixture;
    return fixture;
}

void RemoveRoot() {
    std::error_code ec;
    State().content.reset();
    if (!State().root.empty()) std::filesystem::remove_all(State().root, ec);
}

std::filesystem::path MakeRoot() {
    // A folder in memory: the fuzzed file is written and read again for every input.
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/forge_fuzz_XXXXXX";
        if (::mkdtemp(pattern.data())) return pattern;
    }
    std::perror("fuzz_load: mkdtemp");
    std::abort();
}

// Loads every file of the content folder once, as the file it is, so that what inputs name
// stays cached. A file that does not load is simply not cached.
void LoadAll(forge::Content& content, const std::filesystem::path& root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        if (rel.rfind("fuzz/", 0) == 0) continue;
        content.CheckAll(rel);
    }
}

bool WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == size;
}

// A file is a scene only if its object has "objects"; most mutated files have no such key, and
// trying them as a scene first would read and parse every one of them twice.
bool MayBeScene(const uint8_t* data, size_t size) {
    static constexpr char kKey[] = "\"objects\"";
    return ::memmem(data, size, kKey, sizeof kKey - 1) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    Fixture& f = State();
    f.root = MakeRoot();
    std::filesystem::copy(FORGE_CONTENT_DIR, f.root, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(f.root / "fuzz");
    std::atexit(RemoveRoot);
    f.content = std::make_unique<forge::Content>(f.root);
    LoadAll(*f.content, f.root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = State();
    if (!WriteInput(f.root / kInput, data, size)) std::abort();
    forge::Content& content = *f.content;
    struct Forget {
        forge::Content& c;
        ~Forget() { c.Forget(kInput); }
    } forget{content};

    forge::LoadResult<forge::Scene> scene;
    forge::LoadResult<forge::Template> made;
    if (MayBeScene(data, size)) scene = content.LoadScene(kInput);
    if (!scene.value) {
        made = content.LoadTemplate(kInput);
        if (!made) return 0;
    }
    // Declared after the loaded file, so the World (and all it made of the file) goes first.
    forge::World world;
    auto input = std::make_unique<forge::ScriptedInput>();
    input->Tap(1, {225, 400}).Drag(2, 4, {200, 200}, {260, 300}).KeyPress(3, forge::Key::S);
    world.SetInputSource(std::move(input));
    if (scene.value) scene.value->Instantiate(world);
    else made.value->Instantiate(world);
    world.StepFrames(5);
    return 0;
}
