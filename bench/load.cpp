// Checking a level of 100 000 objects (the most a file may hold) against checking ten levels of
// 10 000: loading must stay linear in the size of the file, so the two cost about the same.
// The absolute time of the big level is printed too; it should stay well under half a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Ratios.h"
#include "engine/core/Component.h"
#include "engine/data/Content.h"

namespace benchload {

class Spin : public forge::Component {
public:
    float Speed = 90;
    forge::Vector3 Axis{0, 1, 0};
    template <class V>
    void Reflect(V& v) {
        v("Speed", Speed);
        v("Axis", Axis);
    }
};
FORGE_COMPONENT(Spin);

// A root with `objects - 1` objects in groups of 100, each with a component: the shape of a
// long level, its objects under a few parents, written tersely to fit the file size limit.
std::string LevelJson(int objects) {
    std::string groups;
    int left = objects - 1;
    for (int g = 0; left > 0; ++g) {
        int inGroup = std::min(left, 100);
        left -= inGroup;
        std::string kids;
        for (int k = 1; k < inGroup; ++k)
            kids += std::string(kids.empty() ? "" : ",") + "{\"components\":[{\"type\":\"Spin\"}]}";
        groups += std::string(groups.empty() ? "" : ",") + "{\"name\":\"G" + std::to_string(g) + "\",\"children\":[" + kids + "]}";
    }
    return "{\"name\":\"Level\",\"children\":[" + groups + "]}";
}

struct Files {
    Files() {
        char pattern[] = "/tmp/forge_bench_load_XXXXXX";
        root = ::mkdtemp(pattern);
        std::ofstream(root / "big.json") << LevelJson(100000);
        std::ofstream(root / "small.json") << LevelJson(10000);
    }
    ~Files() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

Files& Shared() {
    static Files files;
    return files;
}

void Check(const std::string& file, int times, benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) {
            forge::Content content(Shared().root);  // nothing cached between loads
            auto loaded = content.LoadTemplate(file);
            if (!loaded) {
                state.SkipWithError(loaded.error.c_str());
                return;
            }
            benchmark::DoNotOptimize(loaded.value);
        }
    }
}

void CheckLevelOf100000(benchmark::State& state) { Check("big.json", 1, state); }
void CheckTenLevelsOf10000(benchmark::State& state) { Check("small.json", 10, state); }

BENCHMARK(CheckLevelOf100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckTenLevelsOf10000)->Unit(benchmark::kMillisecond);

}  // namespace benchload

int main(int argc, char** argv) {
    benchratio::AtMost("CheckLevelOf100000", "CheckTenLevelsOf10000", 1.3,
                       "one 100 000-object level against ten of 10 000 (linear: about 1)");
    return benchratio::Main(argc, argv);
}
