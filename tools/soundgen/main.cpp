// soundgen: synthesises the game's sound effects into a folder (content/sounds by default).
// The files are committed; run scripts/make-sounds after changing a recipe.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavWriter.h"
#include "tools/soundgen/SoundRecipes.h"
#include "tools/soundgen/SoundSignal.h"

namespace {
// The content folder must stay small enough to ship inside the repository.
constexpr uintmax_t kMaxTotalBytes = 1u << 20;
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: soundgen [output-folder]   (default %s/sounds)\n", FORGE_CONTENT_DIR);
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path ownFolder = std::filesystem::path(FORGE_CONTENT_DIR) / "sounds";
    const std::filesystem::path folder = argc == 2 ? std::filesystem::path(argv[1]) : ownFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    const std::vector<soundgen::SoundRecipes::Sound> sounds = soundgen::SoundRecipes::MakeAll();
    // The game's own sounds folder is made over in place. Any other folder may hold files of
    // someone's own under the same names (a click.wav of theirs): then nothing is written.
    if (!std::filesystem::equivalent(folder, ownFolder, ec)) {
        std::string taken;
        for (const soundgen::SoundRecipes::Sound& sound : sounds)
            if (std::filesystem::exists(folder / sound.file, ec)) taken += (taken.empty() ? "" : ", ") + sound.file;
        if (!taken.empty()) {
            std::fprintf(stderr, "soundgen: %s already holds %s; nothing was written (name a new or empty folder)\n",
                         folder.string().c_str(), taken.c_str());
            return 1;
        }
    }
    uintmax_t total = 0;
    for (const soundgen::SoundRecipes::Sound& sound : sounds) {
        const std::vector<int16_t> pcm = forge::WavWriter::ToPcm16(sound.signal.ToFloat());
        const std::filesystem::path file = folder / sound.file;
        std::string error;
        if (!forge::WavWriter::WriteFile(file, pcm, 1, soundgen::SoundSignal::kSampleRate, error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        const uintmax_t bytes = std::filesystem::file_size(file, ec);
        total += bytes;
        std::printf("%-10s %-14s %5.3f s  peak %5.1f dBFS  %6ju bytes\n", sound.name.c_str(), sound.file.c_str(),
                    sound.signal.Seconds(), 20 * std::log10(sound.signal.Peak()), bytes);
    }
    std::printf("total %ju bytes\n", total);
    if (total > kMaxTotalBytes) {
        std::fprintf(stderr, "soundgen: the sounds take %ju bytes, more than the %ju allowed\n", total, kMaxTotalBytes);
        return 1;
    }
    return 0;
}
