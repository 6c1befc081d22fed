// KeyValueStore against raw SQLite and a plain map, in the same run on the same kind of file.
//
// SetInt is measured against a bare prepared upsert on a database set up exactly like the
// store's (same table, WAL journal, synchronous=NORMAL, a file in the temp folder): the ratio is
// what the store's bookkeeping costs on top of the write it cannot avoid (goal: at most 1.2).
// GetInt is measured against a std::unordered_map lookup for reference.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreSchema.h"

namespace {

// Upgrade-unit names, as the game stores them.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 64; ++i) out.push_back("Soldier" + std::to_string(i) + "Drop");
        return out;
    }();
    return keys;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forge-bench-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void StoreSetInt(benchmark::State& state) {
    TempFolder folder;
    auto opened = forge::KeyValueStore::Open(folder.path / "store.db");
    if (!opened) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    forge::KeyValueStore& store = *opened.store;
    const auto& keys = Keys();
    int value = 0;
    for (auto _ : state) {
        store.SetInt(keys[static_cast<size_t>(value) & 63], value);
        ++value;
    }
    if (store.UnsavedCount() > 0) state.SkipWithError("writes failed");
}

void RawUpsert(benchmark::State& state) {
    TempFolder folder;
    const std::string file = (folder.path / "raw.db").string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    forge::StoreSchema::Upgrade(db);  // the same table as the store's
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    const auto& keys = Keys();
    int value = 0;
    bool failed = false;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<size_t>(value) & 63];
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, value);
        failed |= sqlite3_step(upsert) != SQLITE_DONE;
        sqlite3_reset(upsert);
        ++value;
    }
    if (failed) state.SkipWithError("writes failed");
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void StoreGetInt(benchmark::State& state) {
    TempFolder folder;
    auto opened = forge::KeyValueStore::Open(folder.path / "store.db");
    if (!opened) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    const auto& keys = Keys();
    for (size_t i = 0; i < keys.size(); ++i) opened.store->SetInt(keys[i], static_cast<int>(i));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(opened.store->GetInt(keys[i++ & 63]));
}

void MapGetInt(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    const auto& keys = Keys();
    for (size_t i = 0; i < keys.size(); ++i) map[keys[i]] = static_cast<int>(i);
    size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(keys[i++ & 63]);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}

// The machine is shared and disk writes vary with its load, so each side runs in many short
// repetitions, interleaved with the other side's (see main), and is compared by its median.
BENCHMARK(StoreSetInt)->Repetitions(12)->MinTime(0.1)->ReportAggregatesOnly(true);
BENCHMARK(RawUpsert)->Repetitions(12)->MinTime(0.1)->ReportAggregatesOnly(true);
BENCHMARK(StoreGetInt)->Repetitions(12)->MinTime(0.1)->ReportAggregatesOnly(true);
BENCHMARK(MapGetInt)->Repetitions(12)->MinTime(0.1)->ReportAggregatesOnly(true);

// Shows the usual table and keeps each benchmark's median time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a reporter made here does not see --benchmark_color.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration)
                nanos[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatio(const char* what, const char* measured, const char* baseline, const char* goal) const {
        const auto m = nanos.find(measured), b = nanos.find(baseline);
        if (m == nanos.end() || b == nanos.end() || b->second <= 0) return;
        std::printf("%s: %s %.1f ns, %s %.1f ns, ratio %.2f (%s)\n", what, measured, m->second, baseline,
                    b->second, m->second / b->second, goal);
    }

private:
    std::map<std::string, double> nanos;
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaving the repetitions of both sides spreads changes in the machine's load over
    // both, instead of over whichever happened to run at the time.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("SetInt", "StoreSetInt", "RawUpsert", "goal: at most 1.20");
    reporter.PrintRatio("GetInt", "StoreGetInt", "MapGetInt", "reference");
    return 0;
}
