// tapforge: plays a scene of the content folder in a window (mouse as finger) or headless,
// lists saved values, and checks content files.
#include <iostream>

#include "apps/CommandLine.h"
#include "apps/GameRunner.h"
#include "apps/PrefsCommand.h"
#include "engine/data/ContentCheck.h"

int main(int argc, char** argv) {
    // Drops the program name. With argc 0 both ends are `argv`, so the list is empty and nothing
    // is read past the array.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tapforge::RunOptions defaults;
    defaults.contentDir = FORGE_CONTENT_DIR;
    tapforge::ParsedCommand parsed = tapforge::ParseCommandLine(args, std::cout, std::cerr, defaults);
    // Tests whether a code is present, not its value, so a parse that ends with 0 also stops here.
    if (parsed.exitCode) return *parsed.exitCode;
    tapforge::Command& command = parsed.command;

    switch (command.kind) {
        case tapforge::Command::Kind::Prefs:
            return tapforge::ListPrefs(command.run.savePath, command.prefsScene, command.run.contentDir, std::cout,
                                       std::cerr);
        case tapforge::Command::Kind::Check: {
            forge::CheckReport report = forge::CheckFiles(command.run.contentDir, command.files);
            for (const auto& p : report.problems) std::cerr << p << "\n";
            if (report.problems.empty()) std::cout << "tapforge: " << report.filesChecked << " file(s) ok\n";
            // Problems in the content give 1, while a prefs listing that fails gives 2.
            return report.problems.empty() ? 0 : 1;
        }
        // The other kinds return inside the switch; only Play leaves it to reach the runner below.
        case tapforge::Command::Kind::Play: break;
    }
    return tapforge::GameRunner(command.run).Run(std::cout, std::cerr).exitCode;
}
