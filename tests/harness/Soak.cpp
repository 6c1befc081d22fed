/*
 * Lets a Monkey play one scene and tests a set of rules after each step, ending at the first one
 * broken. Run passes the Monkey to the SceneRun as its input, attaches a recorder, then alternates
 * World::Step with the `check` lambda. `check` reports through `breach`, which writes the finding
 * with the frame number, and it remembers the log position and level object between calls. A
 * recording is kept only for a failed run, and only when a folder was given.
 */
#include "harness/Soak.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "apps/AppIdentity.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"
#include "harness/Monkey.h"
#include "harness/SceneRun.h"

namespace harness {

Soak::Result Soak::Run(uint64_t frames, const std::string& saveTo) const {
    Result result;
    // SceneRun changes only the seed of its settings, so the default screen size used here matches
    // the world's.
    forge::WorldSettings defaults;
    auto monkey = std::make_unique<Monkey>(
        seed, forge::Vector2(static_cast<float>(defaults.screenWidth), static_cast<float>(defaults.screenHeight)));
    // The run takes ownership of the Monkey; this reference is for reading its counters at the
    // end, while `run` is still alive.
    Monkey& hands = *monkey;
    SceneRun run(contentDir, scene, seed, std::move(monkey));
    if (!run) {
        result.finding = run.error();
        return result;
    }
    forge::World& world = run.world();
    // The input is written as it is played, so even a run the sanitizers abort leaves it.
    forge::InputRecorder recorder;
    std::string recordPath;
    if (!saveTo.empty()) {
        recordPath = (std::filesystem::path(saveTo) / ("soak-" + scene + "-seed" + std::to_string(seed) + ".rec")).string();
        std::string error;
        if (!recorder.WriteTo(recordPath, tapforge::AppIdentity::kRecordingFormat, error)) {
            result.finding = error;
            return result;
        }
    }
    world.SetInputRecorder(&recorder);
    forge::LogSink& logs = world.Logs();
    // Lines logged while the scene loaded are skipped; errors count from here on.
    size_t linesSeen = logs.Written();
    uint64_t lastLevel = 0;  // the level object seen after the previous frame (creation index + 1)

    auto breach = [&](const std::string& what) {
        result.finding = scene + " (seed " + std::to_string(seed) + "), frame " +
                         std::to_string(world.time().frameCount) + ": " + what;
    };
    auto check = [&]() -> bool {
        linesSeen = std::max(linesSeen, logs.Dropped());  // lines dropped unread were read by no one
        for (; linesSeen < logs.Written(); ++linesSeen)
            if (logs.LevelOf(linesSeen) >= forge::LogLevel::Error) {
                breach("an error was logged: " + logs.Line(linesSeen));
                return false;
            }
        if (game::Progress::Money < 0) {
            breach("Money is " + std::to_string(game::Progress::Money));
            return false;
        }
        if (game::Progress::LevelMoney < 0) {
            breach("LevelMoney is " + std::to_string(game::Progress::LevelMoney));
            return false;
        }
        game::LevelSystemManager* levels = game::LevelSystemManager::inst.Get();
        if (levels) {
            if (levels->CurrentLevel < 0) {
                breach("the level index is " + std::to_string(levels->CurrentLevel));
                return false;
            }
            // A level object replaced in this frame was destroyed at its end: whatever its
            // objects still own now outlived them.
            forge::GameObject* current = levels->levelsSystem.CurrentLevelGo.Get();
            uint64_t slot = current ? current->CreationIndex() + 1 : 0;
            // 0 stands for no level object, so the first one to appear is not an end, and a gap
            // counts once: slots 8, 0, 12 give one end, at the 0.
            if (lastLevel && slot != lastLevel) {
                ++result.levelEnds;
                std::vector<std::string> left = world.AuditLeftovers();
                if (!left.empty()) {
                    breach("a level end left " + left.front() +
                           (left.size() > 1 ? " (and " + std::to_string(left.size() - 1) + " more)" : ""));
                    return false;
                }
            }
            lastLevel = slot;
        }
        return true;
    };

    // Checked before the first step too, which notes the level object present at the start, so
    // that its replacement in the very first frame is counted.
    bool ok = check();
    while (ok && world.time().frameCount < frames) {
        world.Step();
        ok = check();
    }
    result.frames = world.time().frameCount;
    result.taps = hands.taps;
    result.holds = hands.holds;
    result.drags = hands.drags;
    result.keys = hands.keys;
    result.ok = ok;
    if (!recordPath.empty()) {
        std::string error;
        // Finish comes before the file is removed or reported. A failure to remove it is ignored
        // through `ec`, and the path is given only if Finish succeeded.
        bool written = recorder.Finish(error);
        std::error_code ec;
        if (ok) std::filesystem::remove(recordPath, ec);  // a clean run needs no replay
        else if (written) result.recording = recordPath;
    }
    return result;
}

}  // namespace harness
