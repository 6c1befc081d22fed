// Records or checks the per-frame state of input recordings (see tests/replays/README.md).
//     replay_gate check FILE.rec...
//     replay_gate record [--seed N] FILE.rec...
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "harness/ReplayGate.h"

// Hands each recording named on the command line to one ReplayGate, to be checked or recorded. The
// arguments are all parsed before the gate is built, so a bad seed ends the program with 2 before
// a file is handled. A failing file does not stop the loop: its message goes to stderr and the
// exit code becomes 1. The seed is used by record alone.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: replay_gate check|record [--seed N] FILE.rec...\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode != "check" && mode != "record") {
        std::fprintf(stderr, "replay_gate: unknown command '%s' (check or record)\n", mode.c_str());
        return 2;
    }
    std::optional<uint64_t> seed;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old value
            // would look like a failure.
            errno = 0;
            unsigned long long v = std::strtoull(argv[++i], &end, 10);
            // strtoull takes a minus sign and wraps, turning -1 into 18446744073709551615, hence
            // the test for it; *end catches trailing text, as in 12x.
            if (errno || !end || *end || argv[i][0] == '-') {
                std::fprintf(stderr, "replay_gate: --seed takes a number from 0 to 2^64-1\n");
                return 2;
            }
            seed = v;
        } else {
            files.push_back(a);
        }
    }
    harness::ReplayGate gate(FORGE_CONTENT_DIR);
    int failures = 0;
    for (const std::string& f : files) {
        auto r = mode == "check" ? gate.Check(f) : gate.Record(f, seed);
        std::fprintf(r.ok ? stdout : stderr, "%s\n", r.message.c_str());
        if (!r.ok) ++failures;
    }
    return failures ? 1 : 0;
}
