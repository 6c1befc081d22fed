#include "engine/physics/ContactTracker.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <bit>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/ObjectKind.h"
#include "engine/physics/Rigidbody.h"

namespace forge {

namespace {

// Trigger pairs touch from a millimetre apart: shapes placed face to face come out of Bullet
// at a distance of zero give or take rounding (and GJK's tolerance), and touching must not
// depend on which way it rounds.
constexpr float kTriggerTouch = 1e-3f;
// Solid pairs count as touching a little further out: a body resting on the floor hovers
// around zero, and a tight test would flicker enter/exit. Points the solver acted on in the
// step count too (see Collect).
constexpr float kSolidSlop = 0.01f;

// Solid colliders with a body are its compound children; only a dynamic one makes contacts.
bool Dynamic(const Rigidbody* body) { return body && !body->isKinematic(); }

}  // namespace

ContactTracker::ContactTracker() = default;
ContactTracker::~ContactTracker() = default;

Collider* ContactTracker::Resolve(const btCollisionObject* object, int childIndex) {
    switch (Kind(*object)) {
        case kAloneObject:
            return static_cast<Collider*>(object->getUserPointer());
        case kBodyObject: {
            const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
            const auto& solids = body->solids;
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < solids.size())
                return solids[static_cast<size_t>(childIndex)];
            return solids.size() == 1 ? solids.front() : nullptr;
        }
        default:
            return nullptr;
    }
}

void ContactTracker::AddFound(std::vector<Found>& into, std::vector<RawPoint>& pointsInto, Collider* c0, uint64_t k0,
                              Collider* c1, uint64_t k1, bool trigger, const RawPoint* point) {
    bool swap = k0 > k1;
    Found f{swap ? k1 : k0, swap ? k0 : k1, swap ? c1 : c0, swap ? c0 : c1,
            swap ? objects[1] : objects[0], swap ? objects[0] : objects[1],
            static_cast<uint32_t>(pointsInto.size()), 0, trigger};
    if (point) {
        RawPoint p = *point;
        if (swap) {
            std::swap(p.onA, p.onB);
            p.normal = -p.normal;
        }
        pointsInto.push_back(p);
        f.pointCount = 1;
    }
    into.push_back(f);
}

namespace {

// The manifolds, their Bullet objects and the colliders or bodies those name are scattered in
// memory, and a resting pile has one manifold per box; each walk over them asks for what it
// reads a few entries ahead, one stage at a time (a stage reads only what the one before asked
// for). Always inlined: a function that only prefetches counts as free of effects.
[[gnu::always_inline]] inline void WarmLines(const void* at, size_t from, size_t to) {
    const char* p = static_cast<const char*>(at);
    for (size_t line = from; line < to; line += 64) __builtin_prefetch(p + line);
}

// The line after a manifold's point cache holds its two objects and its point count.
[[gnu::always_inline]] inline void WarmManifold(const btPersistentManifold* m) {
    __builtin_prefetch(reinterpret_cast<const char*>(&m->getContactPoint(0)) + MANIFOLD_CACHE_SIZE * sizeof(btManifoldPoint));
}

// A Bullet object's flags, activation state, broadphase handle and user pointer and index.
[[gnu::always_inline]] inline void WarmObject(const btCollisionObject* o) { WarmLines(o, 192, 384); }

[[gnu::always_inline]] inline void WarmOwner(const btCollisionObject* o) {
    switch (Kind(*o)) {
        case kAloneObject: WarmLines(o->getUserPointer(), 0, sizeof(Collider)); break;
        case kBodyObject: WarmLines(o->getUserPointer(), 0, sizeof(Rigidbody)); break;
        default: break;
    }
}

}  // namespace

void ContactTracker::Collect(ContactDispatcher& dispatcher, btOverlappingPairCache& pairs) {
    found.clear();
    points.clear();
    // Only the manifolds the narrow phase ran on: a pair it did not look at has the points it
    // had, and Diff carries it over as it was.
    const btManifoldArray& looked = dispatcher.Looked();
    const int manifolds = looked.size();
    for (int i = 0; i < manifolds; ++i) {
        if (i + 12 < manifolds) WarmManifold(looked[i + 12]);
        if (i + 8 < manifolds) {
            WarmObject(looked[i + 8]->getBody0());
            WarmObject(looked[i + 8]->getBody1());
        }
        if (i + 4 < manifolds) {
            WarmOwner(looked[i + 4]->getBody0());
            WarmOwner(looked[i + 4]->getBody1());
        }
        Read(*looked[i], found, points);
    }
    Merge();
    Diff(dispatcher, pairs);
    dispatcher.EndStep();
}

void ContactTracker::Read(const btPersistentManifold& m, std::vector<Found>& into, std::vector<RawPoint>& pointsInto) {
    int count = m.getNumContacts();
    if (count == 0) return;
    const btCollisionObject* o0 = m.getBody0();
    const btCollisionObject* o1 = m.getBody1();
    objects[0] = o0;
    objects[1] = o1;
    bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();

    if (Kind(*o0) == kAloneObject && Kind(*o1) == kAloneObject) {
        // Two shapes of their own: one pair whatever the point. Solids without a dynamic
        // body on either side report nothing.
        if (!trigger) return;
        for (int p = 0; p < count; ++p) {
            if (m.getContactPoint(p).getDistance() <= kTriggerTouch) {
                AddFound(into, pointsInto, static_cast<Collider*>(o0->getUserPointer()), CreationKey(*o0),
                         static_cast<Collider*>(o1->getUserPointer()), CreationKey(*o1), true, nullptr);
                break;
            }
        }
        return;
    }

    // A body's compound on one side at least: each point names the child it touches.
    float limit = trigger ? kTriggerTouch : kSolidSlop;
    for (int p = 0; p < count; ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        // A point the solver pushed on touched in this step, however far apart it was
        // found before the step: a plain shape meets a fast body at its surface (Bullet
        // stops it there) instead of letting it sink in first.
        if (pt.getDistance() > limit && !(pt.getAppliedImpulse() > 0)) continue;
        Collider* c0 = Resolve(o0, pt.m_index0);
        Collider* c1 = Resolve(o1, pt.m_index1);
        if (!c0 || !c1) continue;
        Rigidbody* b0 = c0->attachedRigidbody();
        Rigidbody* b1 = c1->attachedRigidbody();
        if (b0 && b0 == b1) continue;  // a body's own shapes do not touch each other
        if (trigger) {
            AddFound(into, pointsInto, c0, c0->CreationIndex(), c1, c1->CreationIndex(), true, nullptr);
            continue;
        }
        if (!Dynamic(b0) && !Dynamic(b1)) continue;
        // Points are kept only for a pair that a component hears: a resting pile nobody
        // listens to is one entry per pair, with no points to merge or copy.
        if (Quiet(*c0) && Quiet(*c1)) {
            bool swap = c0->CreationIndex() > c1->CreationIndex();
            const Collider* lo = swap ? c1 : c0;
            const Collider* hi = swap ? c0 : c1;
            bool again = !into.empty() && into.back().a == lo && into.back().b == hi && !into.back().trigger;
            if (!again) AddFound(into, pointsInto, c0, c0->CreationIndex(), c1, c1->CreationIndex(), false, nullptr);
            continue;
        }
        RawPoint raw{bt::FromBt(pt.getPositionWorldOnA()), bt::FromBt(pt.getPositionWorldOnB()),
                     bt::FromBt(pt.m_normalWorldOnB), pt.getDistance()};
        AddFound(into, pointsInto, c0, c0->CreationIndex(), c1, c1->CreationIndex(), false, &raw);
    }
}

void ContactTracker::Merge() {
    auto before = [](const Found& x, const Found& y) {
        if (x.ka != y.ka) return x.ka < y.ka;
        if (x.kb != y.kb) return x.kb < y.kb;
        return x.firstPoint < y.firstPoint;
    };
    eventPoints.clear();
    // Bullet keeps its manifolds in a stable order from step to step, so the list often comes
    // sorted already, and is then merged in place.
    if (std::is_sorted(found.begin(), found.end(), before)) {
        size_t write = 0;
        for (size_t read = 0; read < found.size();) {
            Found f = found[read];
            auto first = static_cast<uint32_t>(eventPoints.size());
            size_t end = read;
            for (; end < found.size() && found[end].ka == f.ka && found[end].kb == f.kb; ++end)
                for (uint32_t k = 0; k < found[end].pointCount; ++k)
                    eventPoints.push_back(points[found[end].firstPoint + k]);
            f.firstPoint = first;
            f.pointCount = static_cast<uint32_t>(eventPoints.size()) - first;
            found[write++] = f;
            read = end;
        }
        found.resize(write);
        return;
    }
    // Otherwise the keys alone are sorted, a third of a found pair's size, and the pairs are
    // merged from them into a list of their own: a fight's bullets meet soldiers in the order
    // the broadphase found them, far from the colliders' order.
    order.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        order[i] = FoundKey{found[i].ka, found[i].kb, found[i].firstPoint, static_cast<uint32_t>(i)};
    std::sort(order.begin(), order.end(), [](const FoundKey& x, const FoundKey& y) {
        if (x.ka != y.ka) return x.ka < y.ka;
        if (x.kb != y.kb) return x.kb < y.kb;
        return x.firstPoint < y.firstPoint;
    });
    merged.clear();
    for (size_t read = 0; read < order.size();) {
        Found f = found[order[read].at];
        auto first = static_cast<uint32_t>(eventPoints.size());
        size_t end = read;
        for (; end < order.size() && order[end].ka == f.ka && order[end].kb == f.kb; ++end) {
            const Found& g = found[order[end].at];
            for (uint32_t k = 0; k < g.pointCount; ++k) eventPoints.push_back(points[g.firstPoint + k]);
        }
        f.firstPoint = first;
        f.pointCount = static_cast<uint32_t>(eventPoints.size()) - first;
        merged.push_back(f);
        read = end;
    }
    found.swap(merged);
}

void ContactTracker::Diff(const ContactDispatcher& dispatcher, btOverlappingPairCache& pairs) {
    events.clear();
    // A level at rest: nothing was looked at, woke or went away, no pair was ended or made stale
    // since the last step, and none of the pairs has a stay to deliver. Every pair is carried
    // as it is, so the list is left alone.
    if (found.empty() && !dispatcher.AnyReleased() && !dispatcher.AnyAwake() && !touched && noisy == 0) return;
    bySecondValid = false;
    walksOfActive = 0;
    touched = false;
    noisy = 0;
    // The pairs kept are written back into `active` over the ones read (a step without a new
    // contact moves nothing else), until the first enter: from there on the list is built anew
    // in `next`, starting with what was kept so far. Pairs ended by EndContactsOf since the last
    // step are dropped on the way.
    size_t write = 0;
    bool building = false;
    auto keep = [&](const Pair& p) -> Pair& {
        if (building) return next.emplace_back(p);
        Pair& to = active[write++];
        if (&to != &p) to = p;
        return to;
    };
    auto unkeep = [&] {
        if (building)
            next.pop_back();
        else
            --write;
    };
    auto keptIndex = [&] { return static_cast<uint32_t>(building ? next.size() - 1 : write - 1); };
    auto enter = [&](const Found& f) {
        if (!building) {
            next.assign(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(write));
            building = true;
        }
        const Pair& made = next.emplace_back(Pair{f.ka, f.kb, f.a, f.b, f.oa, f.ob, Number(*f.oa), Number(*f.ob),
                                                  listenerEpoch, f.trigger, StayUnheard(*f.a, *f.b, f.trigger),
                                                  false, false, false});
        if (!made.quiet) ++noisy;
        ++f.a->contactCount;
        ++f.b->contactCount;
        ++activeCount;
        events.push_back(
            Event{f.a, f.b, keptIndex(), f.firstPoint, f.pointCount, Phase::Enter, f.trigger, f.a, f.b});
    };
    auto exit = [&](Collider* a, Collider* b, bool trigger) {
        --a->contactCount;
        --b->contactCount;
        --activeCount;
        events.push_back(Event{a, b, 0, 0, 0, Phase::Exit, trigger, a, b});
    };
    size_t i = 0;
    size_t j = 0;
    const size_t n = active.size();
    while (i < n || j < found.size()) {
        if (i < n && active[i].dead) {
            ++i;
            continue;
        }
        int order;
        if (j == found.size()) {
            order = -1;
        } else if (i == n) {
            order = 1;
        } else {
            const Pair& p = active[i];
            const Found& f = found[j];
            order = p.ka != f.ka ? (p.ka < f.ka ? -1 : 1) : p.kb != f.kb ? (p.kb < f.kb ? -1 : 1) : 0;
        }
        if (order < 0) {
            const Pair& p = active[i++];
            Collider* a = p.a;
            Collider* b = p.b;
            const bool trigger = p.trigger;
            Pair& kept = keep(p);
            if (!Carry(kept, dispatcher, pairs, keptIndex())) {
                unkeep();
                exit(a, b, trigger);
            }
        } else if (order > 0) {
            enter(found[j++]);
        } else {
            const Pair& p = active[i++];
            const Found& f = found[j++];
            if (p.trigger == f.trigger) {
                Pair& kept = keep(p);
                // Its objects and who hears it change only with a placement or the listeners,
                // which move the pair's epoch on: seen again between the same objects, it keeps
                // what it knew, and neither collider is read.
                if (kept.epoch != listenerEpoch || kept.oa != f.oa || kept.ob != f.ob) {
                    kept.oa = f.oa;
                    kept.ob = f.ob;
                    kept.na = Number(*f.oa);
                    kept.nb = Number(*f.ob);
                    kept.epoch = listenerEpoch;
                    kept.quiet = StayUnheard(*f.a, *f.b, f.trigger);
                }
                // A stay nobody hears is not queued at all.
                if (!kept.quiet) ++noisy;
                if (!kept.quiet)
                    events.push_back(
                        Event{f.a, f.b, keptIndex(), f.firstPoint, f.pointCount, Phase::Stay, f.trigger, f.a, f.b});
            } else {
                // A collider turned trigger (or back): the old kind of contact ends, the new begins.
                exit(p.a, p.b, p.trigger);
                enter(f);
            }
        }
    }
    if (building)
        active.swap(next);
    else
        active.resize(write);
}

const btCollisionObject* ContactTracker::ObjectOf(const Collider& c) {
    const btCollisionObject* o = nullptr;
    if (c.placement == Collider::Placement::Alone)
        o = c.object.get();
    else if (c.placement == Collider::Placement::Child && c.body)
        o = c.body->rb.get();
    return o && o->getBroadphaseHandle() ? o : nullptr;
}

bool ContactTracker::Carry(Pair& p, const ContactDispatcher& dispatcher, btOverlappingPairCache& pairs, uint32_t index) {
    // The pair was touching when its manifold was last read, and the narrow phase has not run on
    // it since unless one of its objects was awake in this step (every existing pair of an awake
    // object is looked at), or its manifold went away. Otherwise it touches as it did, and only
    // the step's marks are read: a resting pile costs a look at two numbers per pair.
    if (p.epoch != listenerEpoch) {
        // A collider joined, left or changed its place since: the Bullet objects it was seen
        // between may no longer be the colliders' own.
        const btCollisionObject* oa = ObjectOf(*p.a);
        const btCollisionObject* ob = ObjectOf(*p.b);
        if (!oa || !ob || dispatcher.Released(p.oa, p.ob, p.na, p.nb)) return false;
        p.oa = oa;
        p.ob = ob;
        p.na = Number(*oa);
        p.nb = Number(*ob);
        p.quiet = StayUnheard(*p.a, *p.b, p.trigger);
        p.epoch = listenerEpoch;
    }
    if (dispatcher.AwakeInStep(p.na) || dispatcher.AwakeInStep(p.nb)) return false;
    if (dispatcher.AnyReleased() && dispatcher.Released(p.oa, p.ob, p.na, p.nb)) return false;
    if (p.quiet) return true;
    ++noisy;
    const auto first = static_cast<uint32_t>(eventPoints.size());
    uint32_t count = 0;
    if (!p.trigger) {
        // Someone hears it: its stay carries the points, read from its manifold as it stands.
        count = ReadPoints(p, pairs);
        if (count == 0) return false;
    }
    events.push_back(Event{p.a, p.b, index, first, count, Phase::Stay, p.trigger, p.a, p.b});
    return true;
}

uint32_t ContactTracker::ReadPoints(const Pair& p, btOverlappingPairCache& pairs) {
    if (!p.oa->getBroadphaseHandle() || !p.ob->getBroadphaseHandle()) return 0;
    // Bullet's lookup takes the handles as non-const; it only reads them.
    btBroadphasePair* pair = pairs.findPair(const_cast<btBroadphaseProxy*>(p.oa->getBroadphaseHandle()),
                                            const_cast<btBroadphaseProxy*>(p.ob->getBroadphaseHandle()));
    if (!pair || !pair->m_algorithm) return 0;
    pairManifolds.resize(0);
    pair->m_algorithm->getAllContactManifolds(pairManifolds);
    lateFound.clear();
    latePoints.clear();
    for (int i = 0; i < pairManifolds.size(); ++i) Read(*pairManifolds[i], lateFound, latePoints);
    uint32_t count = 0;
    for (const Found& f : lateFound) {
        if (f.ka != p.ka || f.kb != p.kb || f.trigger) continue;
        for (uint32_t k = 0; k < f.pointCount; ++k) eventPoints.push_back(latePoints[f.firstPoint + k]);
        count += f.pointCount;
    }
    return count;
}

// What a contact call reads of one side, in the order it needs it: the collider, then its
// object and its list of listeners, then the first listener. They are scattered in memory, so
// the dispatch asks for each a few calls ahead, one stage at a time (a stage reads only what
// the one before asked for). Always inlined: a function that only prefetches counts as free of
// effects, and the compiler would drop the calls.
[[gnu::always_inline]] inline void ContactTracker::Warm(const Collider* c, int stage) {
    switch (stage) {
        case 0: {
            const char* p = reinterpret_cast<const char*>(c);
            for (size_t line = 0; line < sizeof(Collider); line += 64) __builtin_prefetch(p + line);
            break;
        }
        case 1:
            // Its active and destroyed flags are the last members of a GameObject.
            __builtin_prefetch(reinterpret_cast<const char*>(&c->gameObject()) + sizeof(GameObject) - 1);
            if (c->listenersValid && !c->listeners.empty()) __builtin_prefetch(c->listeners.data());
            break;
        default:
            if (c->listenersValid && !c->listeners.empty()) __builtin_prefetch(c->listeners.front());
            break;
    }
}

void ContactTracker::Dispatch() {
    const size_t n = events.size();
    auto warm = [&](size_t at, int stage) {
        if (at >= n) return;
        const Event& e = events[at];
        Warm(e.hintA, stage);
        Warm(e.hintB, stage);
        if (stage == 0) {  // the Refs' table slots are scattered too
            ObjectTable::Get().Prefetch(e.a.RawIndex());
            ObjectTable::Get().Prefetch(e.b.RawIndex());
        }
    };
    for (size_t i = 0; i < n; ++i) {
        warm(i + 12, 0);
        warm(i + 8, 1);
        warm(i + 4, 2);
        const Event& e = events[i];
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.phase) {
            case Phase::Enter:
                if (active[e.pair].dead) break;
                active[e.pair].enteredA = true;
                Deliver(Phase::Enter, e.trigger, *a, *b, &e, true, false);
                if (active[e.pair].dead) break;
                active[e.pair].enteredB = true;
                Deliver(Phase::Enter, e.trigger, *b, *a, &e, false, false);
                break;
            case Phase::Stay:
                if (active[e.pair].dead) break;
                Deliver(Phase::Stay, e.trigger, *a, *b, &e, true, false);
                if (active[e.pair].dead) break;
                Deliver(Phase::Stay, e.trigger, *b, *a, &e, false, false);
                break;
            case Phase::Exit:
                if (!ExitHeard(*a, *b, e.trigger)) break;
                Deliver(Phase::Exit, e.trigger, *a, *b, nullptr, true, false);
                Deliver(Phase::Exit, e.trigger, *b, *a, nullptr, false, false);
                break;
        }
    }
    events.clear();
}

void ContactTracker::IndexBySecond() {
    if (bySecondValid) return;
    bySecond.resize(active.size());
    for (size_t i = 0; i < active.size(); ++i) bySecond[i] = static_cast<uint32_t>(i);
    // By the second collider, and within one collider in the order of `active`.
    std::sort(bySecond.begin(), bySecond.end(), [this](uint32_t x, uint32_t y) {
        return active[x].kb != active[y].kb ? active[x].kb < active[y].kb : x < y;
    });
    bySecondValid = true;
}

template <class F>
void ContactTracker::ForEachPairOf(Collider& collider, F&& f) {
    // The pairs of one collider, in the order of `active`: those where it is the second side
    // (their first side was made before it) come before those where it is the first. Both are
    // found by search, so a burst of bullets hiding in one step, or a big destroy, does not
    // walk every contact once per collider.
    const uint64_t key = collider.CreationIndex();
    if (!bySecondValid && walksOfActive < 4 * static_cast<size_t>(std::bit_width(active.size()))) {
        // A walk reads the second keys alone, one after another: sorting the pairs costs
        // about as much as this many walks.
        const size_t n = active.size();
        if (walksOfActive++ == 0) {
            secondKeys.resize(n);
            for (size_t i = 0; i < n; ++i) secondKeys[i] = active[i].kb;
        }
        for (size_t i = 0; i < n; ++i)
            if (secondKeys[i] == key) f(active[i]);
    } else {
        IndexBySecond();
        auto second = std::lower_bound(bySecond.begin(), bySecond.end(), key,
                                       [this](uint32_t i, uint64_t k) { return active[i].kb < k; });
        for (; second != bySecond.end() && active[*second].kb == key; ++second) f(active[*second]);
    }
    auto first = std::lower_bound(active.begin(), active.end(), key, [](const Pair& p, uint64_t k) { return p.ka < k; });
    for (; first != active.end() && first->ka == key; ++first) f(*first);
}

void ContactTracker::PlacementChanged(Collider& collider) {
    // Whether it is heard may have changed with its body, and the Bullet object its pairs were
    // seen in may be gone: both are looked at again for its own pairs, and no other's.
    collider.heardEpoch = 0;
    if (collider.contactCount == 0) return;
    ForEachPairOf(collider, [](Pair& p) { p.epoch = 0; });
    touched = true;
}

void ContactTracker::EndContactsOf(Collider& collider) {
    if (collider.contactCount == 0) return;
    // Marked, not erased: a dispatch in progress holds indices into `active`. A callback may
    // end more contacts (and come back here) while these exits are delivered: each call keeps
    // its own stretch of `ended`.
    const size_t from = ended.size();
    ForEachPairOf(collider, [&](Pair& p) {
        if (p.dead || (p.a != &collider && p.b != &collider)) return;
        p.dead = true;
        touched = true;
        --p.a->contactCount;
        --p.b->contactCount;
        --activeCount;
        if ((p.enteredA || p.enteredB) && ExitHeard(*p.a, *p.b, p.trigger))
            ended.push_back(Ended{p.a, p.b, p.trigger, p.enteredA, p.enteredB});
    });
    for (size_t i = from; i < ended.size(); ++i) {
        const Ended e = ended[i];
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        if (e.enteredA) Deliver(Phase::Exit, e.trigger, *a, *b, nullptr, true, true);
        if (e.enteredB) Deliver(Phase::Exit, e.trigger, *b, *a, nullptr, false, true);
    }
    ended.resize(from);
}

void ContactTracker::Deliver(Phase phase, bool trigger, Collider& self, Collider& other, const Event* event, bool selfIsA,
                             bool leaving) {
    // A side where no component overrides this call is left out: a bullet hears its enters
    // only, while the squad it flies through hears every stay and exit of it.
    if ((HeardHooks(self) & HookOf(phase, trigger)) == 0) return;
    GameObject& own = self.gameObject();
    Rigidbody* body = self.attachedRigidbody();
    if (body && &body->gameObject() == &own) body = nullptr;
    const std::vector<Component*>& ownListeners = Listeners(own, self.listeners, self.listenersValid);
    bool bodyHears = body && !Listeners(body->gameObject(), body->listeners, body->listenersValid).empty();
    if (ownListeners.empty() && !bodyHears) return;
    Ref<Rigidbody> bodyRef(body);
    if (trigger) {  // a trigger call carries the other collider alone
        Call(own, ownListeners, phase, trigger, other, nullptr, leaving);
        if (Rigidbody* b = bodyRef.Get())
            Call(b->gameObject(), Listeners(b->gameObject(), b->listeners, b->listenersValid), phase, trigger, other,
                 nullptr, leaving);
        return;
    }
    // A callback may make contacts end (and so deliver exits) inside this call: each depth has
    // a Collision of its own, kept with its point list's capacity from step to step.
    struct Depth {
        size_t& value;
        ~Depth() { --value; }
    };
    if (collisionDepth == collisions.size()) collisions.push_back(std::make_unique<Collision>());
    Collision* c = collisions[collisionDepth++].get();
    Depth depth{collisionDepth};
    FillCollision(*c, self, other, event, selfIsA);
    Call(own, ownListeners, phase, trigger, other, c, leaving);
    if (Rigidbody* b = bodyRef.Get())
        Call(b->gameObject(), Listeners(b->gameObject(), b->listeners, b->listenersValid), phase, trigger, other, c,
             leaving);
}

uint32_t ContactTracker::HeardHooks(Collider& c) const {
    if (c.heardEpoch != listenerEpoch) {
        uint32_t hooks = 0;
        GameObject& own = c.gameObject();
        for (const Component* l : Listeners(own, c.listeners, c.listenersValid)) hooks |= l->Type().hooks;
        Rigidbody* b = c.attachedRigidbody();
        if (b && &b->gameObject() != &own)
            for (const Component* l : Listeners(b->gameObject(), b->listeners, b->listenersValid)) hooks |= l->Type().hooks;
        c.heardHooks = hooks & kHookEachContact;
        c.heardEpoch = listenerEpoch;
    }
    return c.heardHooks;
}

uint32_t ContactTracker::HookOf(Phase phase, bool trigger) {
    switch (phase) {
        case Phase::Enter: return trigger ? kHookTriggerEnter : kHookCollisionEnter;
        case Phase::Stay: return trigger ? kHookTriggerStay : kHookCollisionStay;
        case Phase::Exit: return trigger ? kHookTriggerExit : kHookCollisionExit;
    }
    return 0;
}

bool ContactTracker::StayUnheard(Collider& a, Collider& b, bool trigger) const {
    return ((HeardHooks(a) | HeardHooks(b)) & HookOf(Phase::Stay, trigger)) == 0;
}

bool ContactTracker::ExitHeard(Collider& a, Collider& b, bool trigger) const {
    return ((HeardHooks(a) | HeardHooks(b)) & HookOf(Phase::Exit, trigger)) != 0;
}

const std::vector<Component*>& ContactTracker::Listeners(GameObject& object, std::vector<Component*>& cache,
                                                         bool& valid) {
    if (valid) return cache;
    cache.clear();
    for (const auto& component : object.Components())
        if (component->Type().hooks & kHookContacts) cache.push_back(component.get());
    valid = true;
    return cache;
}

void ContactTracker::Call(GameObject& object, const std::vector<Component*>& listeners, Phase phase, bool trigger,
                          Collider& other, Collision* collision, bool leaving) {
    if (!object.ActiveInHierarchy() || (leaving && object.IsDestroyQueuedInHierarchy())) return;
    // A copy: a callback may add a component to the object, which rebuilds the list (the new
    // component hears the next contact). None is freed before the end of the frame.
    Component* local[8];
    std::vector<Component*> spill;
    Component* const* list = local;
    size_t count = listeners.size();
    if (count <= 8) {
        std::copy(listeners.begin(), listeners.end(), local);
    } else {
        spill = listeners;
        list = spill.data();
    }
    for (size_t k = 0; k < count; ++k) {
        Component* c = list[k];
        if (!c->isActiveAndEnabled()) continue;
        if (trigger) {
            switch (phase) {
                case Phase::Enter: c->OnTriggerEnter(other); break;
                case Phase::Stay: c->OnTriggerStay(other); break;
                case Phase::Exit: c->OnTriggerExit(other); break;
            }
        } else {
            switch (phase) {
                case Phase::Enter: c->OnCollisionEnter(*collision); break;
                case Phase::Stay: c->OnCollisionStay(*collision); break;
                case Phase::Exit: c->OnCollisionExit(*collision); break;
            }
        }
        if (!object.ActiveInHierarchy()) return;
    }
}

void ContactTracker::FillCollision(Collision& c, Collider& self, Collider& other, const Event* event,
                                   bool selfIsA) const {
    Rigidbody* otherBody = other.attachedRigidbody();
    Rigidbody* selfBody = self.attachedRigidbody();
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.transform = &other.transform();
    c.rigidbody = otherBody;
    Vector3 vOther = otherBody ? otherBody->StartVelocity() : Vector3(0, 0, 0);
    Vector3 vSelf = selfBody ? selfBody->StartVelocity() : Vector3(0, 0, 0);
    c.relativeVelocity = vOther - vSelf;
    c.contacts.clear();
    if (!event) return;
    for (uint32_t k = 0; k < event->pointCount; ++k) {
        const RawPoint& p = eventPoints[event->firstPoint + k];
        ContactPoint cp;
        cp.point = (p.onA + p.onB) * 0.5f;
        cp.normal = selfIsA ? p.normal : -p.normal;
        cp.separation = p.distance;
        cp.thisCollider = &self;
        cp.otherCollider = &other;
        c.contacts.push_back(cp);
    }
}

}  // namespace forge
