#pragma once
// Runs the registered benchmarks, then prints each measured pair as a ratio against its
// baseline from the same run, with the goal it should meet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
    std::string measured, baseline, label;
    double goal;       // ratio the measured figure should stay at or under
    bool lowerIsGood;  // false: measured/baseline should be at least `goal` cheaper (baseline/measured >= goal)
    bool judged = true;  // false: printed for reading beside the judged lines, with no goal
};

inline std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

// measured / baseline <= goal
inline void AtMost(std::string measured, std::string baseline, double goal, std::string label) {
    Pairs().push_back({std::move(measured), std::move(baseline), std::move(label), goal, true});
}

// measured / baseline, printed without a goal: a figure that explains the judged ones (how a
// library grows on its own, say) but is nobody's target.
inline void Shows(std::string measured, std::string baseline, std::string label) {
    Pairs().push_back({std::move(measured), std::move(baseline), std::move(label), 0, true, false});
}

class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;  // ns per iteration: the median when repeated
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times[name] = r.GetAdjustedRealTime();
                medians.insert(name);
            } else if (r.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::set<std::string> medians;
};

// The machine is shared and its load comes in bursts. Run in their declared order, all
// repetitions of one side would meet one burst and the other side another; interleaving the
// repetitions of every benchmark at random spreads a burst over both sides of each ratio.
// `--benchmark_enable_random_interleaving=false` brings back the declared order.
inline int Main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool asked = false;
    for (int i = 1; i < argc; ++i) asked |= std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!asked) args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    std::printf("\n%-60s %10s %8s %s\n", "ratio (measured / baseline, same run)", "ratio", "goal", "");
    int missed = 0;
    for (const Pair& p : Pairs()) {
        auto m = recorder.times.find(p.measured);
        auto b = recorder.times.find(p.baseline);
        if (m == recorder.times.end() || b == recorder.times.end() || b->second <= 0) continue;
        double ratio = m->second / b->second;
        if (!p.judged) {
            std::printf("%-60s %10.4f %8s %s\n", p.label.c_str(), ratio, "-", "(no goal)");
            continue;
        }
        bool ok = ratio <= p.goal;
        missed += ok ? 0 : 1;
        std::printf("%-60s %10.4f %8.3f %s\n", p.label.c_str(), ratio, p.goal, ok ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
