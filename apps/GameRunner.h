#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "apps/RunLength.h"
#include "apps/SaveFile.h"
#include "engine/core/Input.h"
#include "engine/data/LoadResult.h"

namespace forge {
class Content;
class Scene;
class World;
}  // namespace forge

namespace tapforge {

struct RunOptions {
    std::string scene = "squad";
    // The scene was named (play SCENE). Otherwise a replay plays the scene its recording names.
    bool sceneNamed = false;
    std::filesystem::path contentDir;
    bool headless = false;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> savePath;
    std::optional<int> level;  // 1 is the first level; the save is read, not changed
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
    int level = 0;  // the level being played at the end (1 is the first); 0 in a scene without levels
};

// Runs one scene of the content folder: in a window when one can be opened, headless
// otherwise, for a number of frames, a number of seconds, the length of a replay, or (in a
// window) until it is closed.
class GameRunner {
public:
    explicit GameRunner(RunOptions options);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    RunReport Run(std::ostream& out, std::ostream& err);

    // The scene file a name stands for ("runner" -> "scenes/runner.json"); empty when the
    // name is not a plain scene name.
    static std::string ScenePath(const std::string& name);

private:
    // Each step gives "" or the message that ends the run. Everything that can be refused is
    // checked before anything is written.
    std::string CheckArguments() const;
    std::string LoadInputs();
    std::string CheckDistinctFiles() const;
    std::string OpenSave(std::ostream& out);
    std::string MakeWorld();
    std::string StartRecording();
    std::string StartScene(std::ostream& out);
    RunLength Length(std::ostream& out) const;
    void Play(const RunLength& length);
    std::string Finish();

    RunOptions options;
    bool wantWindow = false;
    std::string noWindow;  // why the window did not open, said once with the run's length
    std::unique_ptr<forge::Content> content;
    forge::LoadResult<forge::Scene> scene;
    std::optional<forge::InputRecording> replay;
    std::string levelFrom = "--level";  // what asked for the start level, named when it is refused
    SaveFile::Opened save;
    forge::InputRecorder recorder;
    std::unique_ptr<forge::World> world;
    RunReport report;
};

}  // namespace tapforge
