// Making copies of a parsed template against parsing the same JSON text again: Instantiate must
// stay well under the cost of the parse it saves, or parsing once would buy nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Ratios.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "tests/support/TempContentDir.h"

namespace benchdata {

// Puts a squad's JSON text and the template loaded from it side by side and times copying one
// against parsing the other. SquadJson builds the text, whose component keys match the names
// passed to Reflect below. Fixture writes it to a temporary folder and loads it once through
// Content; both benchmarks then work on that one shared Fixture. main sets the limit on their
// ratio before handing over to the runner.
struct Loadout {
    int ammo = 30;
    float reload = 1.5f;
    template <class V>
    void Reflect(V& v) {
        v("ammo", ammo);
        v("reload", reload);
    }
};

class Soldier : public forge::Component {
public:
    int Health = 100;
    float Speed = 3;
    forge::Vector3 Offset{0, 0, 0};
    std::string Label;
    forge::Color Tint;
    forge::Ref<forge::Transform> Leader;
    Loadout Gear;
    template <class V>
    void Reflect(V& v) {
        v("Health", Health);
        v("Speed", Speed);
        v("Offset", Offset);
        v("Label", Label);
        v("Tint", Tint);
        v("Leader", Leader);
        v("Gear", Gear);
    }
};

class Marker : public forge::Component {
public:
    bool Visible = true;
    float Size = 1;
    template <class V>
    void Reflect(V& v) {
        v("Visible", Visible);
        v("Size", Size);
    }
};

class Squad : public forge::Component {
public:
    std::string Title;
    std::vector<forge::Ref<Soldier>> Members;
    // Takes the count from Members, so the references must be filled in before this runs. alive is
    // derived and therefore not passed to Reflect.
    void Awake() override { alive = static_cast<int>(Members.size()); }
    int alive = 0;
    template <class V>
    void Reflect(V& v) {
        v("Title", Title);
        v("Members", Members);
    }
};

FORGE_COMPONENT(Soldier);
FORGE_COMPONENT(Marker);
FORGE_COMPONENT(Squad);

// A squad: the root, 7 groups and 6 soldiers in each, 50 objects in all.
std::string SquadJson() {
    std::string members, groups;
    for (int g = 0; g < 7; ++g) {
        std::string soldiers;
        for (int s = 0; s < 6; ++s) {
            std::string name = "S" + std::to_string(s);
            // Soldier names repeat in every group, so a reference needs the group in front: g = 2,
            // s = 3 gives "G2/S3".
            std::string path = "G" + std::to_string(g) + "/" + name;
            // The comma goes before every entry but the first, since JSON allows none after the
            // last.
            members += std::string(members.empty() ? "" : ", ") + "{\"ref\": \"" + path + "\"}";
            soldiers += std::string(soldiers.empty() ? "" : ", ") + "{\"name\": \"" + name + "\", \"tag\": \"Soldier\", " +
                        "\"position\": [" + std::to_string(s) + ", 0, " + std::to_string(g) + "], \"rotation\": [0, 90, 0], " +
                        "\"components\": [{\"type\": \"Soldier\", \"Health\": " + std::to_string(80 + s) +
                        ", \"Speed\": 3.5, \"Offset\": [0.5, 0, 1], \"Label\": \"soldier " + std::to_string(s) +
                        "\", \"Tint\": \"#ff8800ff\", \"Leader\": {\"ref\": \"G" + std::to_string(g) +
                        "\"}, \"Gear\": {\"ammo\": 12}}, {\"type\": \"Marker\", \"Size\": 0.5}]}";
        }
        groups += std::string(groups.empty() ? "" : ", ") + "{\"name\": \"G" + std::to_string(g) + "\", \"position\": [0, 0, " +
                  std::to_string(g * 2) + "], \"components\": [{\"type\": \"Marker\"}], \"children\": [" + soldiers + "]}";
    }
    // Members stands ahead of the children in the text, so each of its 42 paths names an object
    // that appears only further on.
    return "{\"name\": \"Squad\", \"components\": [{\"type\": \"Squad\", \"Title\": \"Alpha\", \"Members\": [" + members +
           "]}], \"children\": [" + groups + "]}";
}

struct Fixture {
    Fixture() {
        text = SquadJson();
        folder.Write("squad.json", text);
        content = std::make_unique<forge::Content>(root);
        auto loaded = content->LoadTemplate("squad.json");
        // Without a template there is nothing to measure, so a failed load ends the whole run.
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            std::abort();
        }
        prefab = loaded.value;
    }
    // This body runs before any member is destroyed: the template goes first, then the Content,
    // while the folder still exists.
    ~Fixture() {
        prefab.reset();
        content.reset();
    }
    forge::test::TempContentDir folder{"forge-bench-data"};
    // Members are built in the order declared, so folder has to stay above root, which asks it for
    // the path.
    std::filesystem::path root = folder.Path();
    std::string text;
    std::unique_ptr<forge::Content> content;
    std::shared_ptr<const forge::Template> prefab;
};

Fixture& Shared() {
    // Built on the first call and kept until exit. Both benchmarks call this ahead of their timing
    // loop, so the setup stays out of the figures.
    static Fixture fixture;
    return fixture;
}

constexpr int kCopies = 1000;

void InstantiatePrefab(benchmark::State& state) {
    Fixture& f = Shared();
    auto world = std::make_unique<forge::World>();
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i) {
            forge::GameObject& g = f.prefab->Instantiate(*world, forge::Vector3(static_cast<float>(i), 0, 0),
                                                         forge::IdentityRotation());
            benchmark::DoNotOptimize(&g);
        }
        // Each iteration leaves 1000 x 50 = 50 000 objects in the world. It is replaced off the
        // clock, so that neither the teardown nor a growing world counts towards Instantiate.
        state.PauseTiming();
        world.reset();
        world = std::make_unique<forge::World>();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(f.prefab->ObjectCount());
}

void ParseJson(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        for (int i = 0; i < kCopies; ++i) {
            // Parses from memory, so no file access is timed. The value dies at the end of each
            // pass, which puts its destruction inside the measured time.
            nlohmann::json j = nlohmann::json::parse(f.text);
            benchmark::DoNotOptimize(j);
        }
    }
    state.counters["bytes"] = static_cast<double>(f.text.size());
}

BENCHMARK(InstantiatePrefab)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseJson)->Unit(benchmark::kMillisecond);

}  // namespace benchdata

int main(int argc, char** argv) {
    // Both names must match the functions registered with BENCHMARK. At 0.5, a parse time of 400
    // ms allows 200 ms for the copies.
    benchratio::AtMost("InstantiatePrefab", "ParseJson", 0.5,
                       "Instantiate of a 50-object prefab x1000 against parsing its JSON x1000");
    return benchratio::Main(argc, argv);
}
