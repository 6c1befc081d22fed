#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/GameRunner.h"

namespace tapforge {

// What the command line asks for, checked: every number in range, every name plain.
struct Command {
    enum class Kind { Play, Prefs, Check };
    Kind kind = Kind::Play;
    RunOptions run;                 // play (and the content folder and save for the others)
    std::string prefsScene;         // prefs: one scene's save, or "" for every save
    std::vector<std::string> files; // check: files and folders
};

// Parses the arguments (without the program name) over `defaults` (the content folder built in).
// Help and refusals are written to `out` / `err`; then `exitCode` holds the code to exit with and
// `command` is not to be run.
struct ParsedCommand {
    std::optional<int> exitCode;
    Command command;
};
ParsedCommand ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                               const RunOptions& defaults = {});

}  // namespace tapforge
