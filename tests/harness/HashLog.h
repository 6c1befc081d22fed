#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// The state a recording must reproduce, frame by frame: the World's state hash after each
// frame and the objects whose digest changed in it. Text, so a re-recording shows in a diff:
//
//     tapforge-hashes 1
//     scene squad
//     seed 1
//     frame 1 8f2c...e1
//     o 1a2b3c4d UI/HudScreen/Panel        (an object new or changed in this frame)
//     x Level1/Soldier#3                   (an object gone in this frame)
//     frame 2 ...
//
// Only changes are written, so a long recording of a mostly still scene stays small.
class HashLog {
public:
    struct Frame {
        uint64_t frame = 0;
        uint64_t world = 0;
        std::map<std::string, uint32_t> changed;
        std::vector<std::string> gone;
    };
    std::string scene;
    uint64_t seed = 1;
    std::vector<Frame> frames;

    // Appends a frame, working out the changes against the previous frame's objects.
    void Add(uint64_t frame, uint64_t world, const std::map<std::string, uint32_t>& objects,
             std::map<std::string, uint32_t>& previous);

    std::string ToText() const;
    static std::optional<HashLog> FromText(const std::string& text, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
    static std::optional<HashLog> Load(const std::string& path, std::string& error);
};

}  // namespace harness
