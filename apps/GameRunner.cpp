#include "apps/GameRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "apps/AppIdentity.h"
#include "apps/ConsoleLog.h"
#include "apps/WindowSetup.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SavedValues.h"
#include "game/core/LevelSystemManager.h"

namespace tapforge {

namespace {
constexpr uint64_t kDefaultHeadlessFrames = 600;  // ten seconds of play when nothing says how long

// Why a file cannot be written at `path` (made or replaced), or "". A path that is there must
// be a regular file: writing to a FIFO would wait for a reader, and a device is not ours.
std::string WriteProblem(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) return "it is a folder";
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
        return "it is not a regular file";
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (!std::filesystem::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
    if (::access(dir.c_str(), W_OK) != 0) return "the folder " + dir.string() + " cannot be written";
    return "";
}

// True when `path` already holds something other than a file that starts with `mark`: a
// document or another program's file that a mistyped --record or --screenshot would replace.
// Missing and empty files are free to write, and so is a file of ours, written again.
bool HoldsSomethingElse(const std::string& path, std::string_view mark) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(mark.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(mark.size()));
    const auto got = static_cast<size_t>(in.gcount());
    return got > 0 && head.compare(0, std::string::npos, mark) != 0;
}
constexpr std::string_view kPngMark = "\x89PNG\r\n\x1a\n";
}  // namespace

GameRunner::GameRunner(RunOptions o) : options(std::move(o)) {}
GameRunner::~GameRunner() = default;

std::string GameRunner::ScenePath(const std::string& name) {
    if (name.empty() || name.size() > 64) return {};
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return {};
    }
    return "scenes/" + name + ".json";
}

RunReport GameRunner::Run(std::ostream& out, std::ostream& err) {
    auto stop = [&](const std::string& message) {
        err << "tapforge: " << message << "\n";
        report.exitCode = 2;
        return report;
    };
    // What is said before the World exists (a save that can only be read) goes straight to the
    // console, worded as the program's own lines rather than with the logger's time stamps.
    UseConsoleLog(false);
    if (std::string e = CheckArguments(); !e.empty()) return stop(e);
    if (std::string e = LoadInputs(); !e.empty()) return stop(e);
    if (std::string e = CheckDistinctFiles(); !e.empty()) return stop(e);
    if (std::string e = OpenSave(out); !e.empty()) return stop(e);
    if (std::string e = MakeWorld(); !e.empty()) return stop(e);
    // The scene is made before the recording file, so a refused --level leaves no file behind;
    // no input is read until the first frame.
    if (std::string e = StartScene(out); !e.empty()) return stop(e);
    if (std::string e = StartRecording(); !e.empty()) return stop(e);
    Play(Length(out));
    report.frames = world->time().frameCount;
    report.stateHash = world->StateHash();
    if (const game::LevelSystemManager* levels = game::LevelSystemManager::inst.Get())
        report.level = levels->CurrentLevel < std::numeric_limits<int>::max() ? levels->CurrentLevel + 1 : levels->CurrentLevel;
    if (std::string e = Finish(); !e.empty()) return stop(e);

    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(report.stateHash));
    out << "tapforge: " << options.scene;
    if (report.level > 0) out << " level " << report.level;
    out << " ran " << report.frames << " frames"
        << (report.windowed ? "" : " headless") << ", state " << hash << "\n";
    return report;
}

std::string GameRunner::CheckArguments() const {
    if (ScenePath(options.scene).empty())
        return "'" + options.scene + "' is not a scene name (letters, digits, '-' and '_')";
    if (!options.recordPath.empty()) {
        if (std::string why = WriteProblem(options.recordPath); !why.empty())
            return "cannot write the recording to " + options.recordPath + ": " + why;
        if (HoldsSomethingElse(options.recordPath, std::string(AppIdentity::kRecordingFormat) + " "))
            return "cannot write the recording to " + options.recordPath +
                   ": it holds something other than a recording of this game (left unchanged)";
    }
    if (!options.screenshotPath.empty()) {
        if (std::string why = WriteProblem(options.screenshotPath); !why.empty())
            return "cannot write the screenshot to " + options.screenshotPath + ": " + why;
        if (HoldsSomethingElse(options.screenshotPath, kPngMark))
            return "cannot write the screenshot to " + options.screenshotPath +
                   ": it holds something other than a PNG image (left unchanged)";
    }
    if (options.savePath && options.savePath->empty()) return "--save needs a file name";
    if (options.savePath && !SaveFile::InDefaultFolder(*options.savePath)) {
        // The game's own folder is made when missing; a folder the user named is theirs to make,
        // so a mistyped path is not quietly turned into new folders.
        std::filesystem::path dir = options.savePath->parent_path();
        if (dir.empty()) dir = ".";
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            return "cannot keep saved values in " + options.savePath->string() + ": the folder " + dir.string() +
                   " does not exist";
    }
    return "";
}

// Two of the run's files that are one file would spoil each other: a recording written over
// the save being played (or over the recording being replayed), a screenshot over either. The
// scene is known by now, and with it the save's default path.
std::string GameRunner::CheckDistinctFiles() const {
    struct Named {
        std::string option;
        std::filesystem::path path;
    };
    std::vector<Named> files;
    if (options.savePath) files.push_back({"--save", *options.savePath});
    else files.push_back({"the saved values (" + SaveFile::DefaultFor(options.scene).string() + ")",
                          SaveFile::DefaultFor(options.scene)});
    if (!options.replayPath.empty()) files.push_back({"--replay", options.replayPath});
    if (!options.recordPath.empty()) files.push_back({"--record", options.recordPath});
    if (!options.screenshotPath.empty()) files.push_back({"--screenshot", options.screenshotPath});
    auto normal = [](const std::filesystem::path& p) {
        std::error_code ec;
        std::filesystem::path n = std::filesystem::weakly_canonical(p, ec);
        return ec ? std::filesystem::absolute(p, ec).lexically_normal() : n;
    };
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (normal(files[i].path) == normal(files[j].path))
                return files[j].option + " and " + files[i].option + " name the same file";
    return "";
}

std::string GameRunner::LoadInputs() {
    content = std::make_unique<forge::Content>(options.contentDir);
    if (!options.replayPath.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(options.replayPath, ec))
            return "no recording at " + options.replayPath + " (the file does not exist)";
        std::string error;
        replay = forge::InputRecording::Load(options.replayPath, AppIdentity::kRecordingFormat, error);
        if (!replay) return error;
        const uint64_t last = replay->frames.empty() ? 0 : replay->frames.back().frame;
        if (last > RunLength::kMaxFrames)
            return options.replayPath + ": the last frame is " + std::to_string(last) + "; a run has at most " +
                   std::to_string(RunLength::kMaxFrames) + " frames";
        // A replay starts at the level it was recorded at, as --level would start it; asked for
        // another, it would play that level with input meant for this one.
        if (replay->startLevel) {
            if (options.level && *options.level != *replay->startLevel)
                return "--level " + std::to_string(*options.level) + " disagrees with " + options.replayPath +
                       ", which was recorded at level " + std::to_string(*replay->startLevel);
            if (!options.level)
                levelFrom = options.replayPath + " (recorded at level " + std::to_string(*replay->startLevel) + ")";
            options.level = replay->startLevel;
        }
        // Input given to one scene means nothing in another: its taps land on other buttons and
        // its drags steer another game. Without a scene named, the recording's own is played.
        if (replay->scene && *replay->scene != options.scene) {
            if (options.sceneNamed)
                return options.replayPath + " is a recording of the scene '" + *replay->scene + "', not '" +
                       options.scene + "' (tapforge play " + *replay->scene + " --replay " + options.replayPath + ")";
            options.scene = *replay->scene;
        }
    }
    const std::string scenePath = ScenePath(options.scene);
    if (!std::filesystem::exists(options.contentDir / scenePath)) {
        // A mistyped name is met with the names there are.
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(options.contentDir / "scenes", ec))
            if (e.path().extension() == ".json" && !ScenePath(e.path().stem().string()).empty())
                names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
        return "no scene '" + options.scene + "' in " + options.contentDir.string() + " (looked for " + scenePath + ")" +
               (known.empty() ? "" : "; the scenes are " + known);
    }
    scene = content->LoadScene(scenePath);
    if (!scene) return scene.error;

    wantWindow = !options.headless;
    if (!options.screenshotPath.empty() && !wantWindow) return "--screenshot needs a window (no --headless)";
    return "";
}

std::string GameRunner::OpenSave(std::ostream& out) {
    // A run that starts at a chosen level plays on a copy: the player's progress stays as it was.
    // So does every replay: watching a recorded game, even one that does not say its level,
    // must not bank its money or move the player on to the next level.
    save = options.level || replay ? SaveFile::OpenCopy(options.savePath, options.scene)
                                   : SaveFile::Open(options.savePath, options.scene);
    if (!save) return save.error;
    if (!save.notice.empty()) out << "tapforge: " << save.notice << "\n";
    // The level loader reads the level index from the saved values when the scene loads. The
    // key is written only when the save says another level: the saved values are part of what
    // the game shows (and of its state), so a recording of level 1 made on a new save replays
    // on a new save as it was recorded, as the replay gate plays it.
    if (options.level && save.store->GetInt("Level") != *options.level - 1) save.store->SetInt("Level", *options.level - 1);
    return "";
}

std::string GameRunner::MakeWorld() {
    forge::WorldSettings settings;
    settings.seed = options.seed;
    world = std::make_unique<forge::World>(settings);
    world->Logs().echo = options.log;
    UseConsoleLog(options.log);
    world->GetSystem<forge::SavedValues>().Use(std::move(save.store));

    if (wantWindow) {
        std::string why;
        if (OpenGameWindow(*world, *content, why)) {
            report.windowed = true;
        } else if (options.screenshotPath.empty()) {
            noWindow = why.empty() ? "it could not open" : why;
        } else {
            return "--screenshot needs a window, and none opened (" + why + ")";
        }
    }
    if (report.windowed && !options.screenshotPath.empty())
        world->GetSystem<forge::RenderSystem>().RequestScreenshotAtFrame(options.screenshotPath,
                                                                         std::max<uint64_t>(1, options.screenshotFrame));
    return "";
}

std::string GameRunner::StartRecording() {
    if (options.recordPath.empty()) return "";
    // The level the run starts at is written even when the save chose it, so the recording
    // replays the same level whatever the save of the one who replays it says. Past the last
    // level the game plays the list again from its start; such an index is not a level --level
    // or a replay can ask for, so it is left out and the replay plays from the save's level.
    std::optional<int> startLevel = options.level;
    if (const game::LevelSystemManager* levels = game::LevelSystemManager::inst.Get();
        !startLevel && levels && levels->levelsSystem.ActiveLevels && levels->CurrentLevel >= 0 &&
        static_cast<size_t>(levels->CurrentLevel) < levels->levelsSystem.Levels.size())
        startLevel = levels->CurrentLevel + 1;
    std::string error;
    if (!recorder.WriteTo(options.recordPath, AppIdentity::kRecordingFormat, error, startLevel, options.scene))
        return error;
    world->SetInputRecorder(&recorder);
    return "";
}

std::string GameRunner::StartScene(std::ostream& out) {
    if (replay) world->SetInputSource(std::make_unique<forge::ReplayInput>(*replay));
    scene->Instantiate(*world);
    if (!options.level) {
        if (replay)
            out << "tapforge: replaying " << options.replayPath << " on a copy of " << save.path.string()
                << ", which is read and left unchanged\n";
        return "";
    }
    const game::LevelSystemManager* levels = game::LevelSystemManager::inst.Get();
    const size_t count = levels && levels->levelsSystem.ActiveLevels ? levels->levelsSystem.Levels.size() : 0;
    if (count == 0) return levelFrom + ": the scene '" + options.scene + "' has no levels";
    if (static_cast<size_t>(*options.level) > count)
        return levelFrom + ": the scene '" + options.scene + "' has levels 1 to " + std::to_string(count) + ", not " +
               std::to_string(*options.level);
    // Said only once the scene is known to have that level, so a refused --level never claims
    // to start.
    out << "tapforge: starting at level " << *options.level << "; " << save.path.string()
        << " is read and left unchanged\n";
    return "";
}

RunLength GameRunner::Length(std::ostream& out) const {
    RunLength length = RunLength::UntilClosed();
    if (options.frames) length = RunLength::Frames(*options.frames);
    else if (options.seconds) length = RunLength::Seconds(*options.seconds);
    else if (replay) length = RunLength::Frames(replay->frames.empty() ? 0 : replay->frames.back().frame);
    else if (!options.screenshotPath.empty()) length = RunLength::Frames(std::max<uint64_t>(1, options.screenshotFrame));
    const bool defaultLength = !length.Bounded() && !report.windowed;
    if (defaultLength) length = RunLength::Frames(kDefaultHeadlessFrames);
    if (!noWindow.empty() || defaultLength) {
        // One line says how this run goes: why there is no window, and for how long it runs.
        out << "tapforge: " << (noWindow.empty() ? "" : "no window (" + noWindow + "), ") << "running headless";
        if (defaultLength) out << " for " << kDefaultHeadlessFrames << " frames (use --frames or --seconds)";
        out << "\n";
    }
    return length;
}

void GameRunner::Play(const RunLength& length) {
    forge::WindowBackend* window = report.windowed ? world->backends().window.get() : nullptr;
    auto last = std::chrono::steady_clock::now();
    while (!length.Reached(world->time())) {
        if (window) {
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A replay fixes every frame's delta time; a live window measures it.
            if (replay) world->Step(); else world->Step(dt);
            if (window->CloseRequested()) break;
        } else {
            world->Step();
        }
    }
}

std::string GameRunner::Finish() {
    std::string error;
    if (!recorder.Finish(error)) return error;
    if (report.windowed && !options.screenshotPath.empty() &&
        world->GetSystem<forge::RenderSystem>().ScreenshotsWritten() == 0) {
        // Most often the run was shorter than the frame asked for (--seconds, a replay, a
        // closed window): say so, rather than send the player to the log.
        const uint64_t wanted = std::max<uint64_t>(1, options.screenshotFrame);
        if (report.frames < wanted)
            return "the screenshot " + options.screenshotPath + " was not written: the run ended at frame " +
                   std::to_string(report.frames) + ", before frame " + std::to_string(wanted);
        return "the screenshot " + options.screenshotPath + " was not written (see the log above, or run with --log)";
    }
    return "";
}

}  // namespace tapforge
