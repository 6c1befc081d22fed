#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace forge {
class GameObject;
class World;
}  // namespace forge

namespace harness {

// The state of a World object by object: for each scene object down to `maxDepth` (roots are
// depth 1), keyed by its path of names ("UI/HudScreen/Panel", with "#2" after a name that a
// sibling before it has too), a digest of it and everything below it: header, transform and
// reflected fields. The World's own StateHash says whether two runs differ; this says where,
// to a depth that names a level's parts without walking names through every bone of a rig.
class StateDigest {
public:
    static constexpr int kDepth = 3;
    static std::map<std::string, uint32_t> Objects(const forge::World& world, int maxDepth = kDepth);
    static std::string PathOf(const forge::GameObject& object);
    static uint32_t ObjectHash(const forge::GameObject& object);
};

}  // namespace harness
