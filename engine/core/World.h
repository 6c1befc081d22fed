#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Component.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace forge {

class Event;
class SlotBase;

// A part of the engine that runs at fixed points of the frame (physics, tweens, rendering).
// Systems are made on first use and live as long as their World.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After this frame's input and the Starts, before any FixedUpdate or Update: screen widgets
    // turn the pointer into clicks and joystick moves here, so game code sees them this frame.
    virtual void EarlyUpdate() {}
    virtual void FixedStep() {}     // after the FixedUpdates of each fixed step
    virtual void AfterUpdate() {}   // tweens advance here
    virtual void Render() {}        // window mode only
    virtual void FrameEnd() {}      // after deferred destroys
    // An object (with its subtree) was moved under another parent; physics re-attaches the
    // colliders to the body they now belong to.
    virtual void HierarchyChanged(GameObject&) {}
    // An object's layer changed; physics refilters its colliders.
    virtual void LayerChanged(GameObject&) {}
    // A component was added to or is about to be removed from an object (physics keeps, per
    // object, the components that hear contacts).
    virtual void ComponentsChanged(GameObject&) {}
    // An object (with its subtree) or a component was queued for destroy at the end of the
    // frame: physics takes its colliders out of play at once.
    virtual void DestroyQueued(GameObject&) {}
    virtual void DestroyQueued(Component&) {}
    // Things still owned by destroyed objects, for the lifetime audit.
    virtual void Audit(std::vector<std::string>&) const {}
    // Folds the system's own state into the World's state hash.
    virtual uint64_t StateHash() const { return 0; }
};

namespace detail {
size_t NextSystemSlot();
template <class S>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

struct WorldSettings {
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;  // headless frames have this delta time
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int screenWidth = 450;
    int screenHeight = 800;
};

// One running game: its scene objects, the frame loop, time, random generator, log sink and
// input. Slots and events registered while it runs are cleared when it is torn down, so a test
// that makes a World starts clean.
class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World that engine calls without an explicit World go to (Log, Time, Input, Random).
    static World* Current();
    void MakeCurrent();

    // ---- objects --------------------------------------------------------------------------
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Copies an object tree: each component through its reflected fields, with Refs that point
    // inside the tree remapped to the copies. Awake and OnEnable run inside the call when the
    // copy is active.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    template <class T>
    T& Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation,
                   Transform* parent = nullptr);
    // Deferred to the end of the frame: OnDisable, OnDestroy, then Refs read null.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void Destroy(GameObject& object, float delay);

    // Objects made while building a tree (a loader filling fields) stay silent until the
    // tree is complete; FinishConstruction then wakes it in creation order.
    GameObject& CreateConstructing(std::string name, Transform* parent, bool active);
    void FinishConstruction(GameObject& root);
    // Undoes a tree whose construction failed: nothing of it ran, nothing of it stays.
    void AbandonConstruction(GameObject& root);

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    size_t ObjectCount() const { return objects.size(); }
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // ---- the frame ------------------------------------------------------------------------
    // One frame with the headless frame time, or with a measured one (window mode).
    void Step();
    void Step(float unscaledDelta);
    void StepFrames(int count);
    void StepSeconds(float seconds);
    bool rendering = false;  // window mode: run systems' Render
    // Frames add their phases' times to `p` from now on (null: nothing is timed).
    void SetProfile(FrameProfile* p) { profile = p; }
    FrameProfile* Profile() const { return profile; }

    TimeState& time() { return timeState; }
    const TimeState& time() const { return timeState; }
    InputState& input() { return inputState; }
    const InputState& input() const { return inputState; }
    void SetInputSource(std::unique_ptr<InputSource> source) { inputSource = std::move(source); }
    InputSource* GetInputSource() const { return inputSource.get(); }
    // Every frame's input and delta time, for --record.
    void SetInputRecorder(InputRecorder* recorder) { this->recorder = recorder; }
    RandomGenerator& random() { return rng; }
    LogSink& Logs() { return logSink; }
    RoutineScheduler& Routines() { return scheduler; }
    Backends& backends() { return backendSet; }
    const WorldSettings& settings() const { return config; }
    ScreenState& screen() { return screenState; }
    const ScreenState& screen() const { return screenState; }

    // ---- systems --------------------------------------------------------------------------
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // ---- lifetime and state ---------------------------------------------------------------
    // Routines, event subscriptions, tweens and delayed calls still held for destroyed objects.
    std::vector<std::string> AuditLeftovers() const;
    // A digest of every object (in creation order), its transform, active flags and reflected
    // fields; equal for two runs of the same game.
    uint64_t StateHash() const;

    // Registration of class-wide slots and events, cleared at teardown.
    void RegisterEvent(Event* e);
    void RegisterSlot(SlotBase* s);

    // Called by Transform when an object moves in the hierarchy.
    void OnParentChanged(GameObject& object);
    // Called by GameObject::SetLayer.
    void OnLayerChanged(GameObject& object);
    // Called by Component::SetEnabled.
    void OnEnabledChanged(Component& component);
    void OnComponentAdded(GameObject& object, Component& component);

private:
    friend class GameObject;
    struct HookListData {
        std::vector<Component*> items;
        std::vector<Component*> pending;
    };

    GameObject& NewObject(std::string name, Transform* parent, bool constructing, bool active);
    void RefreshActive(GameObject& root);
    void RefreshComponent(Component& c);
    // RefreshComponent for a component whose object's state is known to be `ownerActive`
    // and which is not under construction: the object is not read.
    void SwitchKnown(Component& c, bool ownerActive);
    static bool Flippable(const Component& c, bool ownerActive);
    // Into play (hook lists, events, OnEnable, the start queue) and out of it.
    void GoLive(Component& c);
    void LeaveLive(Component& c);
    // Subscribes / unsubscribes the class-wide events the component's class listens to.
    void JoinEvents(Component& c);
    void LeaveEvents(Component& c);
    void Awaken(GameObject& object);
    void AddToHooks(Component& c);
    void RemoveFromHooks(Component& c);
    template <class Call>
    void RunHook(HookList list, Call call);
    void MergePending(HookListData& list, int index);
    void PurgeHooks();
    void RunStarts();
    void RunFixedSteps(PhaseClock& clock);
    void RunDestroys();
    void DestroyNow(GameObject& object, std::vector<GameObject*>& freed);
    void Unlink(const std::vector<GameObject*>& freed);
    void CopyTree(const GameObject& src, GameObject& dst, std::unordered_map<uint32_t, Object*>& map,
                  std::vector<std::pair<Component*, const Component*>>& pairs);
    void ApplyInput();
    GameObject& InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation);

    WorldSettings config;
    TimeState timeState;
    ScreenState screenState;
    InputState inputState;
    std::unique_ptr<InputSource> inputSource;
    InputRecorder* recorder = nullptr;
    RandomGenerator rng;
    LogSink logSink;
    RoutineScheduler scheduler;
    Backends backendSet;

    std::vector<std::unique_ptr<GameObject>> objects;
    uint64_t nextSequence = 1;
    HookListData hookLists[static_cast<int>(HookList::Count)];
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<Component>> startBatch;
    std::vector<Ref<Component>> startReady;
    struct ActivationScratch {
        std::vector<GameObject*> nodes;       // the walk's stack
        std::vector<GameObject*> changed;     // in tree order
        std::vector<Component*> components;   // of the changed objects, but their Transforms
    };
    // Walks the tree below `root` for RefreshActive, and keeps the result as the root's plan
    // when it can serve again.
    void CollectActivation(GameObject& root, bool rootNow, ActivationScratch& s);
    std::vector<std::unique_ptr<ActivationScratch>> activationScratch;
    std::vector<std::unique_ptr<ActivationPlan>> retiredPlans;  // pinned when replaced
    size_t activationDepth = 0;
    uint64_t activationEpoch = 0;  // bumped by every activation that changes something
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    bool hooksNeedPurge = false;
    double fixedAccumulator = 0.0;
    FrameProfile* profile = nullptr;

    std::vector<std::unique_ptr<WorldSystem>> systems;
    // Indexed by a number each system class draws once per process: a look-up is an array read
    // (components find their system in every OnEnable, pooled objects many times a frame).
    std::vector<WorldSystem*> systemsBySlot;
    std::vector<Event*> events;
    std::vector<SlotBase*> slots;
    World* previousCurrent = nullptr;
};

template <class S>
S& World::GetSystem() {
    const size_t slot = detail::SystemSlot<S>();
    if (slot < systemsBySlot.size() && systemsBySlot[slot]) return static_cast<S&>(*systemsBySlot[slot]);
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    if (slot >= systemsBySlot.size()) systemsBySlot.resize(slot + 1, nullptr);
    systemsBySlot[slot] = system.get();
    systems.push_back(std::move(system));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    const size_t slot = detail::SystemSlot<S>();
    return slot < systemsBySlot.size() ? static_cast<S*>(systemsBySlot[slot]) : nullptr;
}

template <class T>
T& World::Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation,
                      Transform* parent) {
    const GameObject& src = originalComponent.gameObject();
    size_t index = 0;
    const auto& comps = src.Components();
    while (comps[index].get() != &originalComponent) ++index;
    GameObject& copy = Instantiate(src, position, rotation, parent);
    return static_cast<T&>(*copy.Components()[index]);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects) {
        if (o->destroyQueued || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects) {
        if (o->destroyQueued || (!includeInactive && !o->ActiveInHierarchy())) continue;
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

// Shortcuts to the current World, for component code.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(GameObject& object, float delay);
void Destroy(Component& component);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

}  // namespace forge
