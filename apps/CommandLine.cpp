#include "apps/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <regex>

#include "apps/RunLength.h"

namespace tapforge {

namespace {

// A whole number in [min, max], written in decimal digits only; "" or why not. CLI11's own
// conversion takes "-1" as a huge unsigned number and lets values past 64 bits through.
std::string ReadCount(const std::string& text, uint64_t min, uint64_t max, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (text.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return "expected a whole number, got '" + text + "'";
    if (ec == std::errc::result_out_of_range || out < min || out > max)
        return "expected a number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + text;
    return "";
}

std::string ReadSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (text.empty() || ptr != end || ec != std::errc() || !std::isfinite(out))
        return "expected a number of seconds, got '" + text + "'";
    if (out <= 0 || out > RunLength::kMaxSeconds)
        return "expected more than 0 and at most " + std::to_string(static_cast<long long>(RunLength::kMaxSeconds)) +
               " seconds, got " + text;
    return "";
}

// The parser's wording of a missing or repeated value ("--level: 1 required N missing") reads
// like a parser's, not like the program's other refusals; those two are said plainly.
std::string Reworded(const CLI::Error& e) {
    const std::string what = e.what();
    if (e.get_name() != "ArgumentMismatch") return what;
    static const std::regex missing(R"(^(\S+): 1 required (\S+) missing$)");
    static const std::regex repeated(R"(^(\S+): At Most 1 required but received (\d+)$)");
    std::smatch m;
    if (std::regex_match(what, m, missing)) return m[1].str() + ": expected " + m[2].str() + " after it, got nothing";
    if (std::regex_match(what, m, repeated))
        return m[1].str() + ": given " + m[2].str() + " times; give it once";
    return what;
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                               const RunOptions& defaults) {
    ParsedCommand parsed;
    Command& command = parsed.command;
    RunOptions& run = command.run;
    run = defaults;

    CLI::App app{"tapforge: a casual 3D game for touch-screen phones", "tapforge"};
    // Refusals read like the program's own (below): one line naming the program, then where to
    // look. Set before the subcommands are made, which take it from here.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return "tapforge: " + Reworded(e) + "\nRun with --help for more information.\n";
    });
    app.require_subcommand(0, 1);
    // What a new player needs before the first run and does not find in the options: the keys
    // and where the progress is kept.
    app.footer(
        "In a window the mouse is the finger; Escape pauses, F1 opens the developer overlay; S and A add money,\n"
        "Q and T (squad) add five soldiers and make every soldier fire.\n"
        "Saved values: <data folder>/tapforge/<scene>.db, the data folder being $XDG_DATA_HOME or ~/.local/share.");
    std::string content = run.contentDir.string();
    std::optional<std::string> save;
    std::string frames, seconds, seed, atFrame, level;

    // The check's own name would show in the help beside the option's ("--content DIR:DIR").
    const CLI::Validator existingFolder = CLI::Validator(CLI::ExistingDirectory).description("");
    app.add_option("--content", content, "content folder")->check(existingFolder)->type_name("DIR");
    app.add_option("--save", save, "saved-values file (default: <data folder>/tapforge/<scene>.db)")->type_name("FILE");

    CLI::App* play = app.add_subcommand(
        "play", "play a scene (the default): squad (the default scene), stack, runner, or any other in scenes/");
    play->fallthrough();
    CLI::Option* sceneName = play->add_option("scene", run.scene, "scene name");
    // Also taken before the subcommand; named here too so that `play --help` shows them.
    play->add_option("--content", content, "content folder")->check(existingFolder)->type_name("DIR");
    play->add_option("--save", save, "saved-values file (default: <data folder>/tapforge/<scene>.db)")
        ->type_name("FILE");
    for (CLI::App* target : {&app, play}) {
        target->add_flag("--headless", run.headless, "run without a window");
        target->add_option("--frames", frames, "stop after this many frames")->type_name("N");
        target->add_option("--seconds", seconds, "stop after this many seconds of game time")->type_name("S");
        target->add_option("--seed", seed, "random seed (0 to 2^64-1)")->type_name("N");
        target->add_option("--level", level, "start at this level (1 is the first), leaving the save as it is")
            ->type_name("N");
        target->add_option("--record", run.recordPath, "write the input received to this file, frame by frame")
            ->type_name("FILE");
        target->add_option("--replay", run.replayPath, "feed back a recorded input, on a copy of the save")
            ->type_name("FILE");
        target->add_flag("--log", run.log, "print the game's log lines");
        target->add_option("--screenshot", run.screenshotPath, "write a PNG of one frame (needs a window)")
            ->type_name("FILE");
        target->add_option("--at-frame", atFrame, "the frame --screenshot captures (default 1)")->type_name("N");
    }

    CLI::App* prefs = app.add_subcommand("prefs", "list every saved key, its type and value; changes nothing");
    prefs->fallthrough();
    prefs->add_option("scene", command.prefsScene, "the scene whose save to list (default: every save)");
    // Also taken before the subcommand; named here too so that `prefs --help` shows it.
    prefs->add_option("--save", save, "the saved-values file to list")->type_name("FILE");
    CLI::App* check = app.add_subcommand("check", "validate level, prefab and scene files and print every problem");
    check->add_option("files", command.files, "files or folders to check");
    // Also taken before the subcommand; checked files must lie inside the content folder.
    check->add_option("--content", content, "content folder")->check(existingFolder)->type_name("DIR");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every refusal exits 2, as the program's own checks below do.
        parsed.exitCode = app.exit(e, out, err) == 0 ? 0 : 2;
        return parsed;
    }

    auto refuse = [&](const std::string& option, const std::string& why) {
        err << "tapforge: " << option << ": " << why << "\n";
        parsed.exitCode = 2;
        return parsed;
    };
    run.contentDir = content;
    run.sceneNamed = sceneName->count() > 0;
    if (save) {
        if (save->empty()) return refuse("--save", "expected a file name, got an empty one");
        run.savePath = *save;
    }
    if (!frames.empty()) {
        uint64_t n = 0;
        if (std::string why = ReadCount(frames, 1, RunLength::kMaxFrames, n); !why.empty()) return refuse("--frames", why);
        run.frames = n;
    }
    if (!seconds.empty()) {
        double s = 0;
        if (std::string why = ReadSeconds(seconds, s); !why.empty()) return refuse("--seconds", why);
        run.seconds = s;
    }
    if (run.frames && run.seconds) return refuse("--seconds", "give --frames or --seconds, not both");
    if (!seed.empty()) {
        if (std::string why = ReadCount(seed, 0, std::numeric_limits<uint64_t>::max(), run.seed); !why.empty())
            return refuse("--seed", why);
    }
    if (!atFrame.empty()) {
        if (std::string why = ReadCount(atFrame, 1, RunLength::kMaxFrames, run.screenshotFrame); !why.empty())
            return refuse("--at-frame", why);
    }
    if (!level.empty()) {
        uint64_t n = 0;
        if (std::string why = ReadCount(level, 1, static_cast<uint64_t>(std::numeric_limits<int>::max()), n);
            !why.empty())
            return refuse("--level", why);
        run.level = static_cast<int>(n);
    }
    if (!atFrame.empty() && run.screenshotPath.empty())
        return refuse("--at-frame", "picks the frame --screenshot captures; give --screenshot FILE too");
    if (*prefs) command.kind = Command::Kind::Prefs;
    if (*check) {
        if (command.files.empty())
            return refuse("check", "name the level, prefab or scene files (or folders) to check, such as content/levels");
        command.kind = Command::Kind::Check;
    }
    return parsed;
}

}  // namespace tapforge
