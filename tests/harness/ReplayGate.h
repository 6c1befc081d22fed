#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace harness {

// Keeps recorded games playing the same. A recording tests/replays/<scene>/<name>.rec is
// replayed headless on that scene; its <name>.hashes beside it hold the state after every
// frame. Record writes them; Check replays and stops at the first frame whose state differs,
// naming the frame and the objects that differ from the recorded run.
class ReplayGate {
public:
    struct Result {
        bool ok = false;
        std::string message;
        uint64_t frames = 0;
    };

    explicit ReplayGate(std::string contentDir) : contentDir(std::move(contentDir)) {}

    // `seed`: the seed to record with; unset keeps the one of an existing hashes file (1 for
    // a new one).
    Result Record(const std::string& recording, std::optional<uint64_t> seed = std::nullopt) const;
    Result Check(const std::string& recording) const;

    // "tests/replays/squad/win1.rec" -> "squad"; empty when the file is not in a scene folder.
    static std::string SceneOf(const std::string& recording);
    static std::string HashesOf(const std::string& recording);

private:
    std::string contentDir;
};

}  // namespace harness
