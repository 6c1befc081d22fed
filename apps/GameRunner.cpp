#include "apps/GameRunner.h"

#include <chrono>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioEngine.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/store/SavedValues.h"
#include "apps/WindowSetup.h"

namespace tapforge {

namespace {
constexpr uint64_t kDefaultHeadlessFrames = 600;  // ten seconds of play when nothing says how long
}  // namespace

std::string GameRunner::ScenePath(const std::string& name) {
    if (name.empty() || name.size() > 64) return {};
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return {};
    }
    return "scenes/" + name + ".json";
}

RunReport GameRunner::Run(std::ostream& out, std::ostream& err) {
    RunReport report;
    auto fail = [&](const std::string& message) {
        err << "tapforge: " << message << "\n";
        report.exitCode = 2;
        return report;
    };

    // Everything that can be refused is checked before anything is written.
    std::string scenePath = ScenePath(options.scene);
    if (scenePath.empty()) return fail("'" + options.scene + "' is not a scene name (letters, digits, '-' and '_')");
    forge::Content content(options.contentDir);
    forge::TextureLibrary::Get().SetContentRoot(options.contentDir);
    if (!std::filesystem::exists(options.contentDir / scenePath))
        return fail("no scene '" + options.scene + "' in " + options.contentDir.string() + " (looked for " + scenePath + ")");

    std::optional<forge::InputRecording> replay;
    if (!options.replayPath.empty()) {
        std::string error;
        replay = forge::InputRecording::Load(options.replayPath, error);
        if (!replay) return fail(error);
    }
    if (!options.recordPath.empty()) {
        std::filesystem::path dir = std::filesystem::path(options.recordPath).parent_path();
        if (dir.empty()) dir = ".";
        if (!std::filesystem::is_directory(dir) || ::access(dir.c_str(), W_OK) != 0)
            return fail("cannot write the recording to " + options.recordPath);
    }
    auto scene = content.LoadScene(scenePath);
    if (!scene) return fail(scene.error);

    bool wantWindow = !options.headless;
    if (!options.screenshotPath.empty() && !wantWindow) return fail("--screenshot needs a window (no --headless)");

    std::filesystem::path savePath = options.savePath ? *options.savePath : forge::KeyValueStore::DefaultPath("tapforge");
    auto opened = forge::KeyValueStore::Open(savePath);
    if (!opened) return fail(opened.error);

    forge::WorldSettings settings;
    settings.seed = options.seed;
    forge::World world(settings);
    world.Logs().echo = options.log;
    world.GetSystem<forge::SavedValues>().Use(std::move(opened.store));

    std::string noWindow;  // why the window did not open, said once below
    if (wantWindow) {
        std::string why;
        if (OpenGameWindow(world, why)) {
            report.windowed = true;
        } else if (options.screenshotPath.empty()) {
            noWindow = why.empty() ? "it could not open" : why;
        } else {
            return fail("--screenshot needs a window, and none opened (" + why + ")");
        }
    }
    if (report.windowed && !options.screenshotPath.empty())
        world.GetSystem<forge::RenderSystem>().RequestScreenshotAtFrame(options.screenshotPath,
                                                                        std::max<uint64_t>(1, options.screenshotFrame));

    if (replay) {
        world.SetInputSource(std::make_unique<forge::ReplayInput>(*replay));
    }
    forge::InputRecorder recorder;
    if (!options.recordPath.empty()) world.SetInputRecorder(&recorder);

    scene->Instantiate(world);

    std::optional<uint64_t> budget = options.frames;
    if (!budget && options.seconds)
        budget = static_cast<uint64_t>(*options.seconds / static_cast<double>(settings.frameTime) + 0.5);
    if (!budget && replay) budget = replay->frames.empty() ? 0 : replay->frames.back().frame;
    if (!budget && options.screenshotPath.size()) budget = std::max<uint64_t>(1, options.screenshotFrame);
    const bool defaultLength = !budget && !report.windowed;
    if (defaultLength) budget = kDefaultHeadlessFrames;
    if (!noWindow.empty() || defaultLength) {
        // One line says how this run goes: why there is no window, and for how long it runs.
        out << "tapforge: " << (noWindow.empty() ? "" : "no window (" + noWindow + "), ") << "running headless";
        if (defaultLength) out << " for " << kDefaultHeadlessFrames << " frames (use --frames or --seconds)";
        out << "\n";
    }

    forge::WindowBackend* window = report.windowed ? world.backends().window.get() : nullptr;
    auto last = std::chrono::steady_clock::now();
    while (!budget || world.time().frameCount < *budget) {
        if (window) {
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A replay fixes every frame's delta time; a live window measures it.
            if (replay) world.Step(); else world.Step(dt);
            if (window->CloseRequested()) break;
        } else {
            world.Step();
        }
    }
    // Let a screenshot requested for the last frame finish before the window goes.
    report.frames = world.time().frameCount;
    report.stateHash = world.StateHash();

    if (!options.recordPath.empty()) {
        std::string error;
        if (!recorder.Recording().Save(options.recordPath, error)) return fail(error);
    }
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(report.stateHash));
    out << "tapforge: " << options.scene << " ran " << report.frames << " frames"
        << (report.windowed ? "" : " headless") << ", state " << hash << "\n";
    return report;
}

}  // namespace tapforge
