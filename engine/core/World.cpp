#include "engine/core/World.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Event.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Slot.h"

namespace forge {

namespace {
World* currentWorld = nullptr;
constexpr int kHookListCount = static_cast<int>(HookList::Count);
constexpr uint32_t kHookBit[kHookListCount] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().Children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

World::World(WorldSettings settings) : config(settings), rng(settings.seed), scheduler(*this) {
    timeState.fixedDeltaTime = settings.fixedDeltaTime;
    screenState.width = settings.screenWidth;
    screenState.height = settings.screenHeight;
    previousCurrent = currentWorld;
    currentWorld = this;
}

World::~World() {
    MakeCurrent();
    // Tear the scene down the way a running game would: every object gets OnDisable and
    // OnDestroy while systems and slots still exist.
    // Every root is queued before anything goes, so no callback of the teardown reaches an
    // object that is still to go; the systems are not told one by one.
    for (const auto& o : objects) {
        if (o->Parent() || o->destroyQueued) continue;
        o->destroyQueued = true;
        destroyQueue.emplace_back(o.get());
    }
    RunDestroys();
    scheduler.StopEverything();
    for (Event* e : events) e->Clear();
    for (SlotBase* s : slots) s->Clear();
    events.clear();
    slots.clear();
    objects.clear();
    systemsBySlot.clear();
    while (!systems.empty()) systems.pop_back();
    if (currentWorld == this) currentWorld = previousCurrent;
}

World* World::Current() { return currentWorld; }

size_t detail::NextSystemSlot() {
    static size_t next = 0;
    return next++;
}
void World::MakeCurrent() { currentWorld = this; }

void World::RegisterEvent(Event* e) { events.push_back(e); }
void World::RegisterSlot(SlotBase* s) { slots.push_back(s); }

// ---- objects ---------------------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Transform* parent, bool constructing, bool active) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.sequence = nextSequence++;
    go.constructing = constructing;
    go.activeSelfFlag = active;
    go.activeInHierarchy = active && (!parent || parent->gameObject().activeInHierarchy);
    auto t = std::make_unique<Transform>();
    Transform& tr = *t;
    tr.owner = &go;
    tr.ownTransform = &tr;
    tr.type = &TypeOf<Transform>();
    tr.sequence = nextSequence++;
    tr.awoken = true;
    tr.started = true;
    // The Transform is live exactly while its object is active in the hierarchy, so code that
    // holds a bone or a part reads the state from the transform it is reading anyway.
    tr.live = go.activeInHierarchy && !constructing;
    go.transformComponent = &tr;
    go.components.push_back(std::move(t));
    if (parent) {
        tr.parentTransform = parent;
        parent->children.push_back(&tr);
        parent->gameObject().StalePlans();
    }
    objects.push_back(std::move(owned));
    return go;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false, true);
}

GameObject& World::CreateConstructing(std::string name, Transform* parent, bool active) {
    return NewObject(std::move(name), parent, true, active);
}

void World::FinishConstruction(GameObject& root) {
    std::vector<GameObject*> nodes;
    CollectSubtree(root, nodes);
    for (GameObject* g : nodes) g->constructing = false;
    root.StalePlans();
    // Refresh the active flags from the real parent, then wake object by object in tree order.
    for (GameObject* g : nodes) {
        GameObject* p = g->Parent();
        g->activeInHierarchy = g->activeSelfFlag && (!p || p->activeInHierarchy);
    }
    std::vector<Ref<GameObject>> refs(nodes.begin(), nodes.end());
    for (const Ref<GameObject>& r : refs)
        if (GameObject* g = r.Get()) Awaken(*g);
}

void World::AbandonConstruction(GameObject& root) {
    std::vector<GameObject*> nodes;
    CollectSubtree(root, nodes);
    root.transform().DetachFromParent();
    // Nothing of the tree ran a hook, so it goes without callbacks, at once.
    for (GameObject* g : nodes) {
        for (auto& c : g->components) c->destroyed = true;
        g->destroyQueued = true;
    }
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyQueued && o->constructing; });
}

void World::Awaken(GameObject& g) {
    if (!g.activeInHierarchy || g.constructing) return;
    // Copy: a component's Awake may add components to its own object.
    std::vector<Ref<Component>> comps;
    for (auto& c : g.components) comps.emplace_back(c.get());
    for (const Ref<Component>& r : comps)
        if (Component* c = r.Get()) RefreshComponent(*c);
}

void World::OnComponentAdded(GameObject& object, Component& c) {
    c.sequence = nextSequence++;
    if (object.constructing) return;
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->ComponentsChanged(object);
    if (object.activeInHierarchy) RefreshComponent(c);
}

void World::OnEnabledChanged(Component& c) { RefreshComponent(c); }

void World::JoinEvents(Component& c) {
    for (const ListenEntry& e : c.type->listens) e.subscribe(c);
}

void World::LeaveEvents(Component& c) {
    for (const ListenEntry& e : c.type->listens) e.unsubscribe(c);
}

void World::RefreshComponent(Component& c) {
    if (c.destroyed) return;
    GameObject& g = *c.owner;
    if (g.constructing) return;
    if (g.activeInHierarchy && !c.awoken) {
        c.awoken = true;
        c.Awake();
        if (c.destroyed) return;
    }
    bool want = c.enabledSelf && g.activeInHierarchy && c.awoken;
    if (want && !c.live)
        GoLive(c);
    else if (!want && c.live)
        LeaveLive(c);
}

// Its class's flip stands for GoLive or LeaveLive: it has joined its lists once (started), it
// follows its object (enabled), and it is not in the state the tree goes to yet.
inline bool World::Flippable(const Component& c, bool ownerActive) {
    return c.awoken && c.started && c.enabledSelf && !c.destroyed && c.live != ownerActive;
}

inline void World::SwitchKnown(Component& c, bool ownerActive) {
    if (c.destroyed) return;
    if (!c.awoken) {
        RefreshComponent(c);  // its first time in play: Awake comes first
        return;
    }
    const bool want = ownerActive && c.enabledSelf;
    if (want == c.live) return;
    if (want)
        GoLive(c);
    else
        LeaveLive(c);
}

void World::GoLive(Component& c) {
    const ComponentType& type = *c.type;
    c.live = true;
    if (c.started && (type.hooks & kHookListed)) AddToHooks(c);
    if (!type.listens.empty()) JoinEvents(c);
    c.OnEnable();
    if (c.live && !c.started && !c.startQueued) {
        if (type.hooks & kHookNeedsStart) {
            c.startQueued = true;
            startQueue.emplace_back(&c);
        } else {
            c.started = true;  // renderers, colliders and the like: pooled copies go in and out freely
        }
    }
}

void World::LeaveLive(Component& c) {
    c.live = false;
    if (c.type->hooks & kHookListed) RemoveFromHooks(c);
    c.OnDisable();
    if (!c.type->listens.empty()) LeaveEvents(c);
}

void World::RefreshActive(GameObject& root) {
    // When the root's own state stays, nothing below it can change either.
    GameObject* parent = root.Parent();
    bool rootNow = root.activeSelfFlag && (!parent || parent->activeInHierarchy);
    if (rootNow == root.activeInHierarchy) return;
    // Tells an activation further out that a handler changed the tree's state under it.
    const uint64_t epoch = ++activationEpoch;
    const size_t depth = activationDepth++;

    // The lists the handlers run over must not change under them, though a handler may change
    // the tree and so the root's plan: a plan in use is pinned (a new walk makes a new plan and
    // retires the pinned one), and a fresh walk fills scratch lists kept per nesting level, so
    // pooled copies go in and out of play without allocating or copying.
    ActivationPlan* pinned = nullptr;
    GameObject* const* changed;
    size_t changedCount;
    Component* const* comps;
    size_t compCount;
    if (root.plan && !root.planStale) {
        // The tree is as it was when the plan was made, and every object in it followed the
        // root's state then, as each does now: all of them change, none else does.
        pinned = root.plan.get();
        ++pinned->pins;
        changed = pinned->nodes.data();
        changedCount = pinned->nodes.size();
        comps = pinned->components.data();
        compCount = pinned->components.size();
        // Plain byte stores, read nowhere on the way: none waits for its line to arrive. (Asking
        // for the lines ahead, objects, transforms and components together, measured slower:
        // the requests queue behind one another and hold the stores up.)
        Transform* const* transforms = pinned->transforms.data();
        for (size_t i = 0; i < changedCount; ++i) {
            changed[i]->activeInHierarchy = rootNow;
            transforms[i]->live = rootNow;
        }
    } else {
        if (depth == activationScratch.size()) activationScratch.push_back(std::make_unique<ActivationScratch>());
        ActivationScratch& s = *activationScratch[depth];
        s.changed.clear();
        s.components.clear();
        CollectActivation(root, rootNow, s);
        changed = s.changed.data();
        changedCount = s.changed.size();
        comps = s.components.data();
        compCount = s.components.size();
    }

    // Every listed component's object has just taken the root's new state, so the components
    // are switched without visiting their objects again, until a handler switches something
    // itself: from then on each one asks its object, as the handler may have changed it.
    bool routines = false;
    for (size_t i = 0; i < compCount;) {
        Component& c = *comps[i];
        if (activationEpoch != epoch) [[unlikely]] {
            RefreshComponent(c);
            routines = routines || c.firstRoutine;
            ++i;
            continue;
        }
        // A run of components whose class flips its own switch (renderers), each started,
        // enabled and now following the tree: GoLive and LeaveLive would come down to their
        // OnEnable or OnDisable, which the class does for the whole run in one direct call.
        // No handler runs before the run is through, so the tree cannot change under it.
        if (auto* flip = c.type->flip; flip && Flippable(c, rootNow)) {
            size_t end = i;
            do {
                Component& d = *comps[end];
                d.live = rootNow;
                routines = routines || d.firstRoutine;
                ++end;
            } while (end < compCount && comps[end]->type->flip == flip && Flippable(*comps[end], rootNow));
            flip(comps + i, end - i, rootNow);
            i = end;
            continue;
        }
        SwitchKnown(c, rootNow);
        routines = routines || c.firstRoutine;
        ++i;
    }
    // Deactivating an object stops the routines of its components.
    if (routines) {
        for (size_t i = 0; i < changedCount; ++i) {
            GameObject* g = changed[i];
            if (g->activeInHierarchy) continue;
            for (auto& c : g->components)
                if (c->firstRoutine) scheduler.StopAllOf(*c);
        }
    }
    if (pinned) --pinned->pins;
    if (--activationDepth == 0 && !retiredPlans.empty()) retiredPlans.clear();
}

void World::CollectActivation(GameObject& root, bool rootNow, ActivationScratch& s) {
    // One walk, parents before children, sets the flags and lists the objects whose state
    // changed. A child whose own switch is off stays inactive whatever its parent does, and so
    // does its whole subtree: the walk does not go below it. No handler runs during the walk,
    // and nothing is freed before the end of the frame, so plain pointers hold.
    // Every node below the root is reached from a parent whose state just changed to the
    // root's new state, so a child is active when that state is and its own switch is on.
    bool reusable = !root.constructing;  // a tree still being built changes under the plan
    s.nodes.clear();
    root.activeInHierarchy = rootNow;
    if (!root.constructing) s.changed.push_back(&root);
    s.nodes.push_back(&root);
    while (!s.nodes.empty()) {
        GameObject* g = s.nodes.back();
        s.nodes.pop_back();
        const auto& children = g->transformComponent->children;
        for (size_t i = children.size(); i-- > 0;) {
            GameObject* child = children[i]->owner;
            bool now = rootNow && child->activeSelfFlag;
            if (now == child->activeInHierarchy) {
                // Switched on, yet already in the new state: the tree did not follow its root
                // (it is being built), so what this walk found holds only this once.
                if (child->activeSelfFlag) reusable = false;
                continue;
            }
            child->activeInHierarchy = now;
            if (child->constructing) reusable = false;
            s.nodes.push_back(child);
        }
        // Children were pushed last to first, so they come off the stack in order; a node is
        // listed when it comes off, which keeps the list in tree order.
        if (g != &root && !g->constructing) s.changed.push_back(g);
    }
    for (GameObject* g : s.changed) {
        g->components[0]->live = g->activeInHierarchy;
        for (size_t k = 1; k < g->components.size(); ++k) s.components.push_back(g->components[k].get());
    }
    // A lone object has nothing to walk; a tree keeps what was found for its next switch.
    if (reusable && s.changed.size() > 1) {
        // A plan that an activation further out is still walking stays as it is until that
        // walk ends.
        if (root.plan && root.plan->pins > 0) retiredPlans.push_back(std::move(root.plan));
        if (!root.plan) root.plan = std::make_unique<ActivationPlan>();
        root.plan->nodes.assign(s.changed.begin(), s.changed.end());
        root.plan->transforms.clear();
        for (GameObject* g : s.changed) root.plan->transforms.push_back(g->transformComponent);
        root.plan->components.assign(s.components.begin(), s.components.end());
        root.planStale = false;
    }
}

void World::OnParentChanged(GameObject& object) {
    if (object.constructing) return;
    RefreshActive(object);
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->HierarchyChanged(object);
}

void World::OnLayerChanged(GameObject& object) {
    if (object.constructing) return;
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->LayerChanged(object);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    return InstantiateTree(original, parent, &position, &rotation);
}

void World::CopyTree(const GameObject& src, GameObject& dst, std::unordered_map<uint32_t, Object*>& map,
                     std::vector<std::pair<Component*, const Component*>>& pairs) {
    dst.tag = src.tag;
    dst.layerIndex = src.layerIndex;
    Transform& dt = dst.transform();
    const Transform& st = src.transform();
    dt.localPos = st.localPos;
    dt.localRot = st.localRot;
    dt.localScl = st.localScl;
    dt.MarkDirty();
    map[src.SlotIndex()] = &dst;
    map[st.SlotIndex()] = &dt;
    for (size_t i = 1; i < src.components.size(); ++i) {
        const Component& sc = *src.components[i];
        if (sc.destroyed) continue;
        if (!sc.type->create) {
            LogError("Instantiate: " + sc.type->name + " cannot be copied (it has no default constructor)");
            continue;
        }
        std::unique_ptr<Component> copy = sc.type->create();
        copy->enabledSelf = sc.enabledSelf;
        Component& dc = dst.AddComponentObject(std::move(copy), *sc.type);
        map[sc.SlotIndex()] = &dc;
        pairs.emplace_back(&dc, &sc);
    }
    for (Transform* child : st.children) {
        const GameObject& sg = child->gameObject();
        if (sg.destroyQueued) continue;
        GameObject& dg = NewObject(sg.name, &dt, true, sg.activeSelfFlag);
        CopyTree(sg, dg, map, pairs);
    }
}

GameObject& World::InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    GameObject& root = NewObject(original.name, parent, true, original.activeSelfFlag);
    std::unordered_map<uint32_t, Object*> map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    CopyTree(original, root, map, pairs);
    for (auto& [dc, sc] : pairs) {
        FieldCopier copier(dc, sc);
        dc->type->reflect(*dc, copier);
    }
    auto remap = [&map](const RefField& f) { RemapRef(f, map); };
    RefWalker<decltype(remap)> remapper(remap);
    for (auto& [dc, sc] : pairs) dc->type->reflect(*dc, remapper);
    // A given position and rotation are world-space; without them the copy keeps the
    // original's local pose under its new parent.
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    FinishConstruction(root);
    return root;
}

void World::Destroy(GameObject& object) {
    if (object.destroyQueued) return;
    object.destroyQueued = true;
    destroyQueue.emplace_back(&object);
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->DestroyQueued(object);
}

void World::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        LogError("Destroy: a Transform goes only with its GameObject");
        return;
    }
    if (component.destroyQueued) return;
    component.destroyQueued = true;
    componentDestroyQueue.emplace_back(&component);
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->DestroyQueued(component);
}

void World::Destroy(GameObject& object, float delay) {
    Component* any = object.components.size() > 0 ? object.components[0].get() : nullptr;
    if (delay <= 0.0f || !any) {
        Destroy(object);
        return;
    }
    Ref<GameObject> ref(&object);
    // The delayed destroy belongs to the object's Transform, so it dies with the object.
    scheduler.AddInvoke(*any, [this, ref] {
        if (GameObject* g = ref.Get()) Destroy(*g);
    }, delay, -1.0f);
}

void World::RunDestroys() {
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue);
        std::vector<Ref<GameObject>> roots;
        roots.swap(destroyQueue);

        // Components removed on their own.
        std::vector<Component*> freedComponents;
        for (const Ref<Component>& r : comps) {
            Component* c = r.Get();
            if (!c || c->destroyed) continue;
            if (c->live) {
                c->live = false;
                RemoveFromHooks(*c);
                c->OnDisable();
                LeaveEvents(*c);
            }
            if (c->awoken) c->OnDestroy();
            scheduler.StopAllOf(*c);
            scheduler.CancelInvokesOf(*c);
            c->destroyed = true;
            freedComponents.push_back(c);
        }

        // Whole trees: every OnDisable, then every OnDestroy, then the memory.
        std::vector<GameObject*> freed;
        for (const Ref<GameObject>& r : roots)
            if (GameObject* g = r.Get()) DestroyNow(*g, freed);

        PurgeHooks();
        for (Component* c : freedComponents) {
            auto& list = c->owner->components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it == list.end()) continue;
            GameObject* owner = c->owner;  // erasing frees the component
            for (size_t i = 0; i < systems.size(); ++i) systems[i]->ComponentsChanged(*owner);
            list.erase(it);
            owner->StalePlans();
        }
        if (!freed.empty()) {
            Unlink(freed);
            std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyQueued && o->transformComponent->destroyed; });
        }
    }
}

void World::DestroyNow(GameObject& root, std::vector<GameObject*>& freed) {
    std::vector<GameObject*> nodes;
    CollectSubtree(root, nodes);
    std::vector<Ref<Component>> all;
    for (GameObject* g : nodes) {
        g->destroyQueued = true;
        g->inDestroyWalk = true;
        for (auto& c : g->components)
            if (!c->destroyed) all.emplace_back(c.get());
    }
    for (const Ref<Component>& r : all) {
        Component* c = r.Get();
        if (c && c->live) {
            c->live = false;
            RemoveFromHooks(*c);
            c->OnDisable();
            LeaveEvents(*c);
        }
    }
    for (const Ref<Component>& r : all) {
        Component* c = r.Get();
        if (c && c->awoken && !c->destroyed && c != &c->owner->transform()) c->OnDestroy();
    }
    // Callbacks may have added children under the dying tree; they go with it. The walk's
    // mark tells them from the nodes already collected in constant time each.
    std::vector<GameObject*> again;
    CollectSubtree(root, again);
    for (GameObject* g : again) {
        if (!g->inDestroyWalk) {
            g->transform().DetachFromParent();
            DestroyNow(*g, freed);
        }
    }
    for (GameObject* g : nodes) {
        for (auto& c : g->components) {
            if (c->firstRoutine) scheduler.StopAllOf(*c);
            if (c->invokeCount > 0) scheduler.CancelInvokesOf(*c);
            c->destroyed = true;
            if (c->live) LeaveEvents(*c);  // made live by a callback after the disable pass
            c->live = false;
        }
        freed.push_back(g);
    }
}

void World::Unlink(const std::vector<GameObject*>& freed) {
    // Only the freed nodes whose parent stays need leaving its list, and each parent's list is
    // squeezed once: one by one, the children of a big level root would each search it.
    std::vector<Transform*> parents;
    for (GameObject* g : freed) {
        Transform& t = g->transform();
        Transform* p = t.parentTransform;
        t.parentTransform = nullptr;
        if (!p || p->destroyed) continue;
        if (!p->childrenToSqueeze) {
            p->childrenToSqueeze = true;
            parents.push_back(p);
        }
    }
    for (Transform* p : parents) {
        p->childrenToSqueeze = false;
        std::erase_if(p->children, [](const Transform* c) { return c->destroyed; });
        p->owner->StalePlans();
    }
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects)
        if (o->activeInHierarchy && !o->destroyQueued && !o->constructing && o->tag == tag) out.push_back(o.get());
    return out;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects)
        if (o->activeInHierarchy && !o->destroyQueued && !o->constructing && o->tag == tag) return o.get();
    return nullptr;
}

GameObject* World::Find(const std::string& nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string head = nameOrPath.substr(0, slash);
    for (const auto& o : objects) {
        if (!o->activeInHierarchy || o->destroyQueued || o->constructing || o->name != head) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform().Find(nameOrPath.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy) return &t->gameObject();
    }
    return nullptr;
}

// ---- hook lists ------------------------------------------------------------------------------

void World::AddToHooks(Component& c) {
    for (int i = 0; i < kHookListCount; ++i) {
        if (!(c.type->hooks & kHookBit[i])) continue;
        if (c.ListState(i) == 2) {
            c.SetListState(i, 1);  // still in the list at its place
        } else if (c.ListState(i) == 0) {
            c.SetListState(i, 1);
            hookLists[i].pending.push_back(&c);
        }
    }
}

void World::RemoveFromHooks(Component& c) {
    for (int i = 0; i < kHookListCount; ++i) {
        if (c.ListState(i) == 1) {
            c.SetListState(i, 2);
            hooksNeedPurge = true;
        }
    }
}

void World::PurgeHooks() {
    if (!hooksNeedPurge) return;
    hooksNeedPurge = false;
    for (int i = 0; i < kHookListCount; ++i) {
        auto drop = [i](Component* c) {
            if (c->ListState(i) != 2) return false;
            c->SetListState(i, 0);
            return true;
        };
        std::erase_if(hookLists[i].items, drop);
        std::erase_if(hookLists[i].pending, drop);
    }
}

void World::MergePending(HookListData& list, int index) {
    if (list.pending.empty()) return;
    std::vector<Component*> add;
    add.swap(list.pending);
    std::erase_if(add, [index](Component* c) {
        if (c->ListState(index) == 2) {
            c->SetListState(index, 0);
            return true;
        }
        return false;
    });
    std::sort(add.begin(), add.end(), [](Component* a, Component* b) { return a->sequence < b->sequence; });
    size_t middle = list.items.size();
    list.items.insert(list.items.end(), add.begin(), add.end());
    std::inplace_merge(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(middle), list.items.end(),
                       [](Component* a, Component* b) { return a->sequence < b->sequence; });
}

template <class Call>
void World::RunHook(HookList which, Call call) {
    int index = static_cast<int>(which);
    HookListData& list = hookLists[index];
    MergePending(list, index);
    // Components enabled during the walk wait in `pending` until the next walk, so the list
    // itself does not change under the loop. Entries dropped by a disable are squeezed out as
    // the walk passes them.
    Component** items = list.items.data();
    size_t count = list.items.size();
    size_t read = 0;
    // Fast path while every entry is live; the first dropped one switches to the squeezing walk.
    // Components are asked for a few ahead: each call is short, and a big scene's components
    // do not stay in the cache from one frame to the next.
    constexpr size_t kAhead = 8;
    for (; read < count; ++read) {
        if (read + kAhead < count) __builtin_prefetch(items[read + kAhead]);
        Component* c = items[read];
        if (c->ListState(index) != 1) [[unlikely]]
            break;
        call(c);
    }
    if (read == count) return;
    size_t write = read;
    for (; read < count; ++read) {
        Component* c = items[read];
        if (c->ListState(index) != 1) {
            c->SetListState(index, 0);
            continue;
        }
        items[write++] = c;
        call(c);
    }
    list.items.resize(write);
}

void World::RunStarts() {
    while (!startQueue.empty()) {
        // The two lists trade places each round and keep their capacity.
        startBatch.swap(startQueue);
        startReady.clear();
        for (const Ref<Component>& r : startBatch) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued = false;
            if (!c->started && c->live && !c->destroyed) startReady.emplace_back(c);
        }
        startBatch.clear();
        std::sort(startReady.begin(), startReady.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            return a->sequence < b->sequence;
        });
        for (size_t i = 0; i < startReady.size(); ++i) {
            Component* c = startReady[i].Get();
            if (!c || c->started || !c->live) continue;
            c->started = true;
            c->Start();
            if (c->live) AddToHooks(*c);
        }
    }
}

// ---- the frame -------------------------------------------------------------------------------

void World::Step() {
    std::optional<float> replayDelta;
    if (inputSource) replayDelta = inputSource->FrameDelta(timeState.frameCount + 1);
    Step(replayDelta.value_or(config.frameTime));
}

void World::StepFrames(int count) {
    for (int i = 0; i < count; ++i) Step();
}

void World::StepSeconds(float seconds) {
    int frames = static_cast<int>(seconds / config.frameTime + 0.5f);
    StepFrames(frames);
}

void World::ApplyInput() {
    inputState.BeginFrame();
    std::vector<InputEvent> events;
    if (!backendSet.window->IsHeadless()) {
        // Polled in a replay too: the window must keep answering, and can still be closed.
        backendSet.window->PollEvents(events);
        if (inputSource && inputSource->ReplacesLiveInput()) events.clear();
    }
    if (inputSource) inputSource->Poll(timeState.frameCount, events);
    for (const InputEvent& e : events) inputState.Apply(e);
    // A window sets the screen from its own size; headless, a replay gives the size the
    // recording was made at, so taps land on the same widgets.
    if (inputSource && backendSet.window->IsHeadless())
        if (std::optional<RecordedScreen> size = inputSource->FrameScreen(timeState.frameCount)) {
            screenState.width = size->width;
            screenState.height = size->height;
            screenState.dpiScale = size->dpiScale;
        }
    if (recorder)
        recorder->Record(timeState.frameCount, timeState.unscaledDeltaTime, events,
                         RecordedScreen{screenState.width, screenState.height, screenState.dpiScale});
}

void World::Step(float unscaledDelta) {
    MakeCurrent();
    TimeState& t = timeState;
    float dt = std::clamp(unscaledDelta, 0.0f, config.maximumDeltaTime);
    ++t.frameCount;
    if (t.frameCount > 1) {
        t.time += static_cast<double>(dt) * t.timeScale;
        t.unscaledTime += dt;
    }
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    if (recorder) t.unscaledDeltaTime = unscaledDelta;

    PhaseClock clock(profile);
    // 1. input
    ApplyInput();
    t.unscaledDeltaTime = dt;
    clock.Mark(FrameProfile::Input);
    // 2. Start of everything enabled since the last frame
    RunStarts();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->EarlyUpdate();
    clock.Mark(FrameProfile::Starts);
    // 3. fixed steps
    RunFixedSteps(clock);
    // 4. Updates, then routines and delayed calls
    RunHook(HookList::Update, [](Component* c) { c->Update(); });
    clock.Mark(FrameProfile::Updates);
    scheduler.ResumeAfterUpdate();
    clock.Mark(FrameProfile::Routines);
    // 5. tweens and other per-frame systems
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->AfterUpdate();
    clock.Mark(FrameProfile::Systems);
    // 6. LateUpdates
    RunHook(HookList::LateUpdate, [](Component* c) { c->LateUpdate(); });
    clock.Mark(FrameProfile::LateUpdates);
    // 7. render
    if (rendering)
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->Render();
    clock.Mark(FrameProfile::Render);
    // 8. routines waiting for the end of the frame
    scheduler.ResumeEndOfFrame();
    clock.Mark(FrameProfile::EndOfFrame);
    // 9. deferred destroys
    RunDestroys();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->FrameEnd();
    clock.Mark(FrameProfile::Destroys);
    if (profile) ++profile->frames;
}

void World::RunFixedSteps(PhaseClock& clock) {
    TimeState& t = timeState;
    fixedAccumulator += t.deltaTime;
    float frameDelta = t.deltaTime;
    while (t.fixedDeltaTime > 0.0f && fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
        float step = t.fixedDeltaTime;
        fixedAccumulator -= step;
        t.inFixedStep = true;
        t.deltaTime = step;
        RunHook(HookList::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
        clock.Mark(FrameProfile::FixedUpdates);
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->FixedStep();
        clock.Mark(FrameProfile::Physics);
        scheduler.ResumeAfterFixedStep();
        clock.Mark(FrameProfile::Routines);
        t.fixedTime += step;
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
}

// ---- audit and hashing -----------------------------------------------------------------------

std::vector<std::string> World::AuditLeftovers() const {
    std::vector<std::string> out = scheduler.Leftovers();
    for (const Event* e : events) {
        size_t dead = e->DeadSubscriberCount();
        if (dead)
            out.push_back(std::string("event ") + e->DebugName() + " still holds " + std::to_string(dead) +
                          " subscription(s) of destroyed objects");
    }
    for (const auto& s : systems) s->Audit(out);
    return out;
}

uint64_t World::StateHash() const {
    FieldHasher h;
    h.Bytes(&timeState.frameCount, sizeof timeState.frameCount);
    for (const auto& o : objects) {
        if (o->constructing) continue;
        h.Text(o->name);
        h.Text(o->tag);
        h.Bytes(&o->layerIndex, sizeof o->layerIndex);
        h.Bytes(&o->activeSelfFlag, sizeof o->activeSelfFlag);
        const Transform& t = o->transform();
        h.Bytes(&t.localPos, sizeof t.localPos);
        h.Bytes(&t.localRot, sizeof t.localRot);
        h.Bytes(&t.localScl, sizeof t.localScl);
        for (const auto& c : o->components) {
            h.Text(c->type->name);
            bool enabled = c->enabledSelf;
            h.Bytes(&enabled, sizeof enabled);
            c->type->reflect(*c, h);
        }
    }
    // Only systems that hold game state count, in an order of their own: a window makes its
    // renderer and screen widgets first, and system slots are numbered in the order a process
    // first asks for each type, so neither the set nor the order of systems may show.
    std::vector<uint64_t> systemStates;
    for (const auto& s : systems)
        if (const uint64_t v = s->StateHash(); v != 0) systemStates.push_back(v);
    std::sort(systemStates.begin(), systemStates.end());
    for (uint64_t v : systemStates) h.Bytes(&v, sizeof v);
    return h.hash;
}

// ---- shortcuts -------------------------------------------------------------------------------

GameObject& CreateGameObject(std::string name, Transform* parent) {
    return World::Current()->CreateGameObject(std::move(name), parent);
}
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return original.world().Instantiate(original, position, rotation, parent);
}
GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return original.world().Instantiate(original, parent);
}
void Destroy(GameObject& object) { object.world().Destroy(object); }
void Destroy(GameObject& object, float delay) { object.world().Destroy(object, delay); }
void Destroy(Component& component) { component.world().Destroy(component); }
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    return World::Current()->FindGameObjectsWithTag(tag);
}

}  // namespace forge
