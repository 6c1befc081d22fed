#include "game/services/ObjectPooler.h"

#include "engine/render/Camera.h"
#include "engine/ui/ScreenRect.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<ObjectPooler> ObjectPooler::Instance;

void ObjectPooler::Awake() {
    Instance = this;
    poolDictionary.clear();
    poolDictionaryindex.clear();
    lastQueue = nullptr;
    for (size_t i = 0; i < Pools.size(); ++i) {
        if (Pools[i].StartT == StartingTime::OnCreate && Pools[i].Template) AddElement(i);
    }
}

void ObjectPooler::Start() { StartRoutine(InstantiatAfter()); }

forge::Routine ObjectPooler::InstantiatAfter() {
    // Indexes, not iterators: a pool appended while this runs is filled in its turn, and the
    // list may grow under the loop without invalidating anything.
    for (size_t i = 0; i < Pools.size(); ++i) {
        if (Pools[i].StartT != StartingTime::OnFirstFrame) continue;
        if (Pools[i].Template) AddElement(i);
        co_await forge::Wait(0.001f);
    }
}

// Pools are addressed by index, never held by reference across a copy being made: a copy's
// Awake may append pools of its own (reaction icons do), which moves the whole list.
void ObjectPooler::AddElement(size_t index) {
    const std::string tag = Pools[index].tag;
    if (poolDictionary.find(tag) != poolDictionary.end()) {
        // A repeated tag would make one of the two pools unreachable; the first one stays.
        forge::LogError("ObjectPooler: the pool tag \"" + tag + "\" is used by more than one pool; pool " +
                        std::to_string(index) + " is left empty");
        return;
    }
    PoolQueue queue;
    queue.poolIndex = static_cast<int>(index);
    if (Pools[index].parentType == ParentType::Auto) {
        forge::GameObject& holder =
            world().CreateGameObject(tag + " Holder [" + std::to_string(Pools[index].size) + "]");
        holder.transform().SetPosition(forge::Vector3(0));
        Pools[index].Parent = &holder.transform();
    }
    Pools[index].PoolIndex = static_cast<int>(index);
    for (int i = 0; i < Pools[index].size; ++i) {
        if (forge::GameObject* copy = InstantiatGo(index, i)) queue.PushBack(copy);
    }
    poolDictionary.emplace(tag, std::move(queue));
    poolDictionaryindex.emplace(tag, static_cast<int>(index));
}

forge::GameObject* ObjectPooler::InstantiatGo(size_t index, int i) {
    // Copied out of the list: the list may move while the copy wakes.
    const forge::PrefabRef prefab = Pools[index].Template;
    forge::Transform* parent = Pools[index].Parent.Get();
    forge::GameObject* copy = prefab.Instantiate(world(), parent);
    if (!copy) return nullptr;
    copy->name += std::to_string(i);
    if (!parent) copy->transform().SetParent(&transform(), true);
    copy->SetActive(false);
    return copy;
}

PoolQueue* ObjectPooler::FindQueue(std::string_view tag) {
    // A run of hand-outs usually asks for one tag (a squad's soldiers, a volley's bullets):
    // the last queue found answers again without hashing the tag. Queues are never removed
    // while the pools live, and a map keeps its elements where they are as it grows.
    if (lastQueue && tag == lastTag) return lastQueue;
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) return nullptr;
    lastTag = it->first;
    lastQueue = &it->second;
    return lastQueue;
}

bool ObjectPooler::HasQueue(std::string_view tag) {
    if (FindQueue(tag)) return true;
    forge::Log("Pool With tage " + std::string(tag) + " doen't exist");
    return false;
}

forge::GameObject* ObjectPooler::Take(PoolQueue& queue) {
    size_t index = Pools.size();
    if (queue.poolIndex >= 0 && queue.poolIndex < static_cast<int>(Pools.size()))
        index = static_cast<size_t>(queue.poolIndex);
    const bool known = index < Pools.size();
    const bool expand = known && Pools[index].expansion == Expansion::Expand;

    // Copies destroyed by someone else leave the queue for good.
    forge::GameObject* front = nullptr;
    while (!queue.Empty() && !(front = queue.Front().Get())) queue.DropFront();

    if (front && !(expand && front->ActiveInHierarchy())) {
        queue.Rotate();
        return front;
    }
    // An expanding pool whose next copy is busy, or a pool with no copy left: make one more.
    // The busy copy keeps its place in the queue (it goes to the back, before the new copy),
    // so the pool never forgets a copy it made.
    if (front) queue.Rotate();
    if (!known || !Pools[index].Template) return front;
    forge::GameObject* fresh = InstantiatGo(index, 0);
    if (!fresh) return front;
    queue.PushBack(fresh);
    return fresh;
}

forge::GameObject* ObjectPooler::Instantiat(std::string_view tag, const forge::Vector3& position,
                                            const forge::Quaternion& rotation, forge::Transform* parent) {
    PoolQueue* queue = FindQueue(tag);
    if (!queue) {
        forge::Log("Pool With tage " + std::string(tag) + " doen't exist");
        return nullptr;
    }
    forge::GameObject* copy = Take(*queue);
    if (!copy) return nullptr;
    // Activated first: its own enable handlers see its previous place and parent.
    copy->SetActive(true);
    Place(copy->transform(), position, rotation, parent);
    return copy;
}

void ObjectPooler::Place(forge::Transform& t, const forge::Vector3& position, const forge::Quaternion& rotation,
                         forge::Transform* parent) {
    if (!parent || t.parent() != parent) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        t.SetParent(parent, true);
        return;
    }
    // A copy already under the parent it is handed to (a squad's soldiers come back to the
    // squad): the world pose is set under that parent, as SetPosition and SetRotation set it,
    // and there is nothing left to re-parent. The parent's inverse serves a whole run of
    // hand-outs while its world pose stays.
    const uint32_t version = parent->Version();
    if (!(placedUnder == parent) || placedUnderVersion != version) {
        placedUnder = parent;
        placedUnderVersion = version;
        placedUnderInverse = glm::inverse(parent->localToWorldMatrix());
    }
    t.SetLocalPosition(forge::Vector3(placedUnderInverse * forge::Vector4(position, 1.0f)));
    t.SetLocalUnitRotation(glm::normalize(glm::inverse(parent->rotation()) * glm::normalize(rotation)));
}

forge::GameObject* ObjectPooler::Instantiat(std::string_view tag, const forge::Vector3& position,
                                            const forge::Quaternion& rotation) {
    if (!HasQueue(tag)) return nullptr;
    return Instantiat(tag, position, rotation, &transform());
}

forge::GameObject* ObjectPooler::Instantiat(std::string_view tag, const forge::Vector3& position,
                                            forge::Transform* parent) {
    if (!HasQueue(tag)) return nullptr;
    return Instantiat(tag, position, forge::IdentityRotation(), parent);
}

forge::GameObject* ObjectPooler::Instantiat(std::string_view tag, const forge::Vector3& position) {
    if (!HasQueue(tag)) return nullptr;
    return Instantiat(tag, position, forge::IdentityRotation(), &transform());
}

forge::GameObject* ObjectPooler::Instantiat(std::string_view tag, forge::Transform* parent) {
    if (!HasQueue(tag)) return nullptr;
    return Instantiat(tag, forge::Vector3(0), forge::IdentityRotation(), parent);
}

forge::GameObject* ObjectPooler::InstantiatUI(std::string_view tag, const forge::Vector3& position) {
    PoolQueue* queue = FindQueue(tag);
    if (!queue) return nullptr;
    forge::GameObject* copy = Take(*queue);
    if (!copy) return nullptr;
    copy->SetActive(true);
    forge::Camera* camera = forge::Camera::main();
    forge::Vector3 screen = camera ? camera->WorldToScreenPoint(position) : position;
    if (auto* rect = copy->GetComponent<forge::ScreenRect>()) {
        rect->SetScreenPosition({screen.x, screen.y});
    } else {
        copy->transform().SetPosition({screen.x, screen.y, 0});
    }
    return copy;
}

std::vector<forge::Ref<forge::GameObject>> ObjectPooler::CopiesOf(std::string_view tag) const {
    auto it = poolDictionary.find(tag);
    return it == poolDictionary.end() ? std::vector<forge::Ref<forge::GameObject>>{} : it->second.InOrder();
}

FORGE_COMPONENT(ObjectPooler);
FORGE_SERVICE(ObjectPooler, Instance);

}  // namespace game
