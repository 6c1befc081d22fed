// Monkey soak of the mode scenes: seeded random taps, holds, drags and keys, headless, with
// the game's invariants checked after every frame (see Soak.h).
//     soak [--frames N] [--seed S] [--save DIR] SCENE...
// Exits 1 at the first breach, after saving the input that led to it (replay it with
// tapforge play SCENE --replay FILE --seed S).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/Soak.h"

namespace {
bool Number(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || !end || *end || text[0] == '-' || text[0] == 0) return false;
    out = v;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    uint64_t frames = 20000, seed = 1;
    std::string saveTo = ".";
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--frames" && hasValue) {
            if (!Number(argv[++i], frames)) return std::fprintf(stderr, "soak: --frames takes a number\n"), 2;
        } else if (a == "--seed" && hasValue) {
            if (!Number(argv[++i], seed)) return std::fprintf(stderr, "soak: --seed takes a number\n"), 2;
        } else if (a == "--save" && hasValue) {
            saveTo = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            scenes.push_back(a);
        } else {
            std::fprintf(stderr, "usage: soak [--frames N] [--seed S] [--save DIR] SCENE...\n");
            return 2;
        }
    }
    if (scenes.empty()) scenes = {"squad", "stack", "runner"};
    int failures = 0;
    for (const std::string& scene : scenes) {
        auto start = std::chrono::steady_clock::now();
        harness::Soak soak(FORGE_CONTENT_DIR, scene, seed);
        auto r = soak.Run(frames, saveTo);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("soak %s seed %llu: %llu frames, %llu level ends, %llu taps, %llu holds, %llu drags, %llu keys, "
                    "%.1f s: %s\n",
                    scene.c_str(), static_cast<unsigned long long>(seed), static_cast<unsigned long long>(r.frames),
                    static_cast<unsigned long long>(r.levelEnds), static_cast<unsigned long long>(r.taps),
                    static_cast<unsigned long long>(r.holds), static_cast<unsigned long long>(r.drags),
                    static_cast<unsigned long long>(r.keys), seconds, r.ok ? "0 findings" : "FINDING");
        if (!r.ok) {
            ++failures;
            std::fprintf(stderr, "soak: %s\n", r.finding.c_str());
            if (!r.recording.empty()) std::fprintf(stderr, "soak: the input up to it is in %s\n", r.recording.c_str());
        }
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
