#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace forge {
class GameObject;
class World;
}  // namespace forge

namespace harness {

// The state of a World object by object: for each scene object, keyed by its path of names
// ("UI/HudScreen/Panel", with "#2" after a name that a sibling before it has too), a digest of
// its header, transform and reflected fields. The World's own StateHash says whether two runs
// differ; this says where.
class StateDigest {
public:
    static std::map<std::string, uint32_t> Objects(const forge::World& world);
    static std::string PathOf(const forge::GameObject& object);
    static uint32_t ObjectHash(const forge::GameObject& object);
};

}  // namespace harness
