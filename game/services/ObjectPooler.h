#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"
#include "game/services/PoolQueue.h"

namespace game {

enum class StartingTime { OnCreate = 0, OnFirstFrame = 1 };
FORGE_ENUM(StartingTime, OnCreate, OnFirstFrame)
enum class ParentType { Auto = 0, Manual = 1 };
FORGE_ENUM(ParentType, Auto, Manual)
enum class Expansion { Expand = 0, None = 1 };
FORGE_ENUM(Expansion, Expand, None)

// One pool: what it copies, how many copies it makes, where they live and whether it grows.
struct Pool {
    std::string tag;
    forge::PrefabRef Template;
    int size = 0;
    bool Orgenizer = false;
    forge::Ref<forge::Transform> Parent;
    StartingTime StartT = StartingTime::OnFirstFrame;
    game::ParentType parentType = ParentType::Manual;
    Expansion expansion = Expansion::None;
    int PoolIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v("tag", tag);
        v("Template", Template);
        v("size", size, forge::CopiesOf(Template));
        v("Orgenizer", Orgenizer);
        v("Parent", Parent);
        v("StartT", StartT);
        v("parentType", parentType);
        v("expansion", expansion);
        v("PoolIndex", PoolIndex);
    }
};

// The scene's pool manager: for each pool tag a queue of ready-made inactive copies, handed
// out activated, placed and parented. Copies are never handed back; a user deactivates a copy
// when done, and the pool reuses it when its turn comes again.
class ObjectPooler : public forge::Component {
public:
    static forge::Slot<ObjectPooler> Instance;

    std::vector<Pool> Pools;

    // Each returns the copy handed out, or null when the tag has no queue.
    forge::GameObject* Instantiat(std::string_view tag, const forge::Vector3& position, const forge::Quaternion& rotation,
                                  forge::Transform* parent);
    forge::GameObject* Instantiat(std::string_view tag, const forge::Vector3& position, const forge::Quaternion& rotation);
    forge::GameObject* Instantiat(std::string_view tag, const forge::Vector3& position, forge::Transform* parent);
    forge::GameObject* Instantiat(std::string_view tag, const forge::Vector3& position);
    forge::GameObject* Instantiat(std::string_view tag, forge::Transform* parent);
    // For screen widgets: placed at the main camera's screen point of a world position.
    forge::GameObject* InstantiatUI(std::string_view tag, const forge::Vector3& position);

    bool HasPool(std::string_view tag) const { return poolDictionary.find(tag) != poolDictionary.end(); }
    // The copies of a tag in hand-out order (empty for a tag without a queue).
    std::vector<forge::Ref<forge::GameObject>> CopiesOf(std::string_view tag) const;

    void Awake() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("Pools", Pools);
    }

private:
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using TagMap = std::unordered_map<std::string, T, TagHash, std::equal_to<>>;

    void AddElement(size_t index);
    forge::GameObject* InstantiatGo(size_t index, int i);
    forge::Routine InstantiatAfter();
    // The copy to hand out next, after the busy and destroyed rules; null when there is none.
    forge::GameObject* Take(PoolQueue& queue);
    bool HasQueue(std::string_view tag);
    // The tag's queue, or null.
    PoolQueue* FindQueue(std::string_view tag);

    TagMap<PoolQueue> poolDictionary;
    // The queue found last, and its tag.
    std::string lastTag;
    PoolQueue* lastQueue = nullptr;
    TagMap<int> poolDictionaryindex;
    // Sets a handed-out copy's world position and rotation and puts it under `parent`,
    // keeping that pose.
    void Place(forge::Transform& t, const forge::Vector3& position, const forge::Quaternion& rotation,
               forge::Transform* parent);
    // The parent copies were last placed under, its world pose's version then, and the
    // inverse of that pose.
    forge::Ref<forge::Transform> placedUnder;
    uint32_t placedUnderVersion = 0;
    forge::Matrix4 placedUnderInverse{1.0f};
};

}  // namespace game
