#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace harness {

// The state a recording must reproduce, frame by frame: the World's state hash after each
// frame, and which objects change in which frames. Text, so a re-recording shows in a diff:
//
//     tapforge-hashes 1
//     scene squad
//     seed 1
//     frame 1 8f2c...e1
//     + UI/HudScreen                (from this frame on, this object changes every frame)
//     frame 2 ...
//     - UI/HudScreen                (from this frame on, it stays as it is)
//
// Objects are those StateDigest keeps. Only the starts and stops of change are written, so an
// object that spins all level long costs one line, however long the recording. The state hash
// says whether a frame differs; the changing objects name where: at the first frame that
// differs, an object that changes in one run and not in the other is the one to look at.
class HashLog {
public:
    struct Frame {
        uint64_t frame = 0;
        uint64_t world = 0;
        std::vector<std::string> started, stopped;
    };
    std::string scene;
    uint64_t seed = 1;
    std::vector<Frame> frames;

    // Which objects changed between two digests of the objects (new and gone ones too).
    static std::set<std::string> Changed(const std::map<std::string, uint32_t>& before,
                                         const std::map<std::string, uint32_t>& after);
    // Appends a frame; `changing` holds the objects that changed in the frame before, and is
    // replaced by those of this frame.
    void Add(uint64_t frame, uint64_t world, const std::set<std::string>& changed, std::set<std::string>& changing);

    std::string ToText() const;
    static std::optional<HashLog> FromText(const std::string& text, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
    static std::optional<HashLog> Load(const std::string& path, std::string& error);
};

}  // namespace harness
