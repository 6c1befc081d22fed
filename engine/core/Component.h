#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace forge {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct ComponentType;

// The hooks a component class overrides decide which of the World's per-hook lists it joins;
// a class without Update costs nothing per frame.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookContacts = 1u << 3,  // any OnTrigger* or OnCollision*: physics calls only these
    kHookStart = 1u << 4,
    // A component with none of these has nothing to wait for between its first enable and
    // its first frame: it counts as started at once and never joins the start queue.
    kHookNeedsStart = kHookStart | kHookUpdate | kHookLateUpdate | kHookFixedUpdate,
    // Hooks with a per-hook list of the World's: a class with none never joins or leaves one.
    kHookListed = kHookUpdate | kHookLateUpdate | kHookFixedUpdate,
    // Each contact hook on its own: physics queues a stay only for a pair someone hears stay.
    kHookTriggerEnter = 1u << 5,
    kHookTriggerStay = 1u << 6,
    kHookTriggerExit = 1u << 7,
    kHookCollisionEnter = 1u << 8,
    kHookCollisionStay = 1u << 9,
    kHookCollisionExit = 1u << 10,
    kHookEachContact = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit | kHookCollisionEnter |
                       kHookCollisionStay | kHookCollisionExit,
};
enum class HookList : uint8_t { Update, LateUpdate, FixedUpdate, Count };

// Behaviour attached to a GameObject. The World calls the hooks on fixed occasions; override
// them as public members. A component's inspector values are declared in a Reflect member.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    // Kept beside the owner: per-frame code reaches its transform without visiting the
    // GameObject (a scene's objects would otherwise all be read every frame).
    Transform& transform() const { return *ownTransform; }
    World& world() const;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return live; }
    const ComponentType& Type() const { return *type; }
    uint64_t CreationIndex() const { return sequence; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionStay(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}

    // Timed routines belong to this component: they stop when its GameObject is deactivated
    // or destroyed. The routine runs to its first wait inside this call.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    size_t RunningRoutineCount() const;

    // Calls `callback` after `delay` seconds of game time (next frame at the soonest). Delayed
    // calls outlive deactivation, die with the component, and CancelInvoke drops them all.
    void Invoke(std::function<void()> callback, float delay);
    void InvokeRepeating(std::function<void()> callback, float delay, float interval);
    void CancelInvoke();
    bool IsInvoking() const;

    template <class T>
    T* GetComponent() const;

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    // Kept small and hot-first: per-frame dispatch reads the vtable pointer and listBits. The
    // whole header stays within 60 bytes, so the first field of a class derived from it (a
    // float, an int, a Ref) shares the header's cache line, and calling Update on a
    // component reads one line, not two.
    GameObject* owner = nullptr;
    Transform* ownTransform = nullptr;  // the owner's, which it keeps for life
    const ComponentType* type = nullptr;
    // Creation order, sharing one aligned word with the flags and the two bytes below: 2^40
    // objects and components outlast any session by far.
    uint64_t sequence : 40 = 0;
    bool enabledSelf : 1 = true;
    bool awoken : 1 = false;
    bool started : 1 = false;
    bool startQueued : 1 = false;
    bool destroyQueued : 1 = false;
    bool destroyed : 1 = false;
    // Per hook list, two bits each: 0 = absent, 1 = listed and called, 2 = listed but to be
    // dropped.
    uint8_t listBits = 0;
    uint8_t ListState(int list) const { return static_cast<uint8_t>((listBits >> (2 * list)) & 3u); }
    void SetListState(int list, uint8_t state) {
        listBits = static_cast<uint8_t>((listBits & ~(3u << (2 * list))) | (unsigned(state) << (2 * list)));
    }
    // OnEnable has run and OnDisable has not since. A byte of its own, not a bit beside the
    // others: switching a pooled copy writes it for every object without waiting to read the
    // line it sits on.
    bool live = false;
    uint32_t firstRoutine = 0;  // head of the scheduler's list of routines this component owns
    uint32_t invokeCount = 0;
    uint32_t invokeEpoch = 0;   // bumped by CancelInvoke so calls already due are dropped too

public:
    // Components come from size-class slabs: those made one after another sit one after
    // another in memory, which keeps the per-frame walk over them cache-friendly whatever the
    // state of the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
};

}  // namespace forge

#include "engine/core/GameObject.h"

template <class T>
T* forge::Component::GetComponent() const {
    return owner->GetComponent<T>();
}
