// tapforge: plays a scene of the content folder in a window (mouse as finger) or headless,
// lists saved values, and checks content files.
#include <CLI/CLI.hpp>

#include <iostream>

#include "apps/GameRunner.h"
#include "apps/PrefsCommand.h"
#include "engine/data/ContentCheck.h"
#include "engine/store/KeyValueStore.h"

int main(int argc, char** argv) {
    CLI::App app{"tapforge: a casual 3D game for touch-screen phones"};
    app.require_subcommand(0, 1);

    tapforge::RunOptions run;
    run.contentDir = FORGE_CONTENT_DIR;
    std::string content = run.contentDir.string();
    std::string save;
    uint64_t frames = 0;
    double seconds = 0;

    app.add_option("--content", content, "content folder")->check(CLI::ExistingDirectory);
    app.add_option("--save", save, "saved-values file (default: the user's data folder)");

    CLI::App* play = app.add_subcommand("play", "play a scene (the default): squad, stack, runner or demo");
    play->fallthrough();
    play->add_option("scene", run.scene, "scene name");
    for (CLI::App* target : {&app, play}) {
        target->add_flag("--headless", run.headless, "run without a window");
        target->add_option("--frames", frames, "stop after this many frames")->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
        target->add_option("--seconds", seconds, "stop after this many seconds of game time")->check(CLI::Range(0.001, 1.0e7));
        target->add_option("--seed", run.seed, "random seed");
        target->add_option("--record", run.recordPath, "write the input received to this file");
        target->add_option("--replay", run.replayPath, "feed back a recorded input")->check(CLI::ExistingFile);
        target->add_flag("--log", run.log, "print the game's log lines");
        target->add_option("--screenshot", run.screenshotPath, "write a PNG of one frame (needs a window)");
        target->add_option("--at-frame", run.screenshotFrame, "the frame --screenshot captures (default 1)")
            ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
    }

    CLI::App* prefs = app.add_subcommand("prefs", "list every saved key, its type and value");
    prefs->fallthrough();
    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "validate level and prefab files and print each problem");
    check->add_option("files", files, "files to check")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    std::filesystem::path savePath = save.empty() ? forge::KeyValueStore::DefaultPath("tapforge") : std::filesystem::path(save);
    if (*prefs) return tapforge::ListPrefs(savePath, std::cout, std::cerr);
    if (*check) {
        auto problems = forge::CheckFiles(content, files);
        for (const auto& p : problems) std::cerr << p << "\n";
        if (problems.empty()) std::cout << "tapforge: " << files.size() << " file(s) ok\n";
        return problems.empty() ? 0 : 1;
    }

    run.contentDir = content;
    if (!save.empty()) run.savePath = save;
    if (frames) run.frames = frames;
    if (seconds > 0) run.seconds = seconds;
    tapforge::RunReport report = tapforge::GameRunner(run).Run(std::cout, std::cerr);
    return report.exitCode;
}
