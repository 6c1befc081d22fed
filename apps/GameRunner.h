#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tapforge {

struct RunOptions {
    std::string scene = "squad";
    std::filesystem::path contentDir;
    bool headless = false;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> savePath;
    uint64_t seed = 1;
    std::string recordPath;
    std::string replayPath;
    bool log = false;
    std::string screenshotPath;
    uint64_t screenshotFrame = 0;
};

// What a finished run reports: the summary line and the digest of the final state, which a
// replay of the same recording and seed reproduces.
struct RunReport {
    int exitCode = 0;
    uint64_t frames = 0;
    uint64_t stateHash = 0;
    bool windowed = false;
};

// Runs one scene of the content folder: in a window when one can be opened, headless
// otherwise, for a number of frames, a number of seconds, the length of a replay, or (in a
// window) until it is closed.
class GameRunner {
public:
    explicit GameRunner(RunOptions options) : options(std::move(options)) {}
    RunReport Run(std::ostream& out, std::ostream& err);

    // The scene file a name stands for ("runner" -> "scenes/runner.json"); empty when the
    // name is not a plain scene name.
    static std::string ScenePath(const std::string& name);

private:
    RunOptions options;
};

}  // namespace tapforge
