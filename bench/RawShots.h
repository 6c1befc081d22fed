#pragma once
// The bullets of a raw baseline as the fight keeps them: each flies along its forward for a
// shot's life and is then fired again from where it was fired, leaving Bullet and joining it
// afresh as a pooled bullet does. Bullets that only flew on would leave the fight within a few
// frames, and Bullet would no longer find them among the soldiers, which the real frame's
// bullets always are. A bullet goes back to where it was first seen in flight, not to where it
// happened to be when the baseline started: from there it would fly on past its target, out
// of the crowd its real shot ends in.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "RawPoses.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/services/ObjectPooler.h"

namespace benchraw {

// Where the bullets seen joining play while a scene was watched were first seen, by the name
// of their pooled copy (the same in a replayed copy of the scene), and how many frames ago.
struct ShotStarts {
    struct Start {
        forge::Vector3 position;
        forge::Quaternion rotation;
        uint64_t frame;
    };
    std::unordered_map<std::string, Start> byName;
    uint64_t lastFrame = 0;
};

namespace detail {

inline std::unordered_set<const forge::GameObject*> Flying() {
    std::unordered_set<const forge::GameObject*> out;
    for (auto& b : game::ObjectPooler::Instance->CopiesOf("Bullet"))
        if (b && b->activeSelf()) out.insert(b.Get());
    return out;
}

}  // namespace detail

// Plays `frames` frames of `world`: the shots fired and the bullets in flight summed over the
// frames, and where each bullet that joined play was first seen, in `starts` if given.
inline void WatchShots(forge::World& world, int frames, ShotStarts* starts, double& fired, double& inFlight) {
    std::unordered_set<const forge::GameObject*> before = detail::Flying();
    for (int i = 0; i < frames; ++i) {
        world.Step();
        std::unordered_set<const forge::GameObject*> now = detail::Flying();
        for (const forge::GameObject* b : now) {
            if (before.count(b)) continue;
            fired += 1;
            if (starts)
                starts->byName[b->name] = {b->transform().position(), b->transform().rotation(), world.time().frameCount};
        }
        inFlight += static_cast<double>(now.size());
        before = std::move(now);
    }
    if (starts) starts->lastFrame = world.time().frameCount;
}

// Steps a shot of `world` lasts, from hand-out to hit or hide: the bullets in flight over the
// bullets fired per step, counted over `frames` frames of play (one physics step each). Where
// the bullets were fired is noted in `starts`, if given.
inline int ShotLifeSteps(forge::World& world, int frames, ShotStarts* starts = nullptr) {
    double fired = 0, inFlight = 0;
    WatchShots(world, frames, starts, fired, inFlight);
    return fired > 0 ? std::max(1, static_cast<int>(std::lround(inFlight / fired))) : 1;
}

// The bullets a raw baseline flies on `world`: `wanted` of them, as many as the frames it stands
// for hold in flight on average, not as many as happen to fly at the moment it starts (a volley
// goes out every few frames, and the count at one moment can be well off the fight's own).
// Those flying now are taken first; more come from the bullets seen fired while watching,
// switched on where they were fired and put into Bullet as a shot puts them; any beyond are
// switched off.
inline std::vector<forge::Transform*> BulletsInFlight(forge::World& world, const ShotStarts& starts, size_t wanted) {
    std::vector<forge::Transform*> flying;
    std::vector<forge::GameObject*> parked;
    for (auto& b : game::ObjectPooler::Instance->CopiesOf("Bullet")) {
        if (!b) continue;
        if (b->activeSelf()) flying.push_back(&b->transform());
        else if (starts.byName.count(b->name)) parked.push_back(b.Get());
    }
    while (flying.size() > wanted) {
        flying.back()->gameObject().SetActive(false);
        flying.pop_back();
    }
    for (size_t i = 0; i < parked.size() && flying.size() < wanted; ++i) {
        const ShotStarts::Start& start = starts.byName.at(parked[i]->name);
        parked[i]->transform().SetPositionAndRotation(start.position, start.rotation);
        parked[i]->SetActive(true);
        flying.push_back(&parked[i]->transform());
    }
    world.GetSystem<forge::PhysicsWorld>().Flush();
    return flying;
}

class RawShots {
public:
    // `lifeSteps`: physics steps a shot flies before it is fired again. A bullet found in
    // `starts` goes back to where it was first seen, as old as it is there (`stepsPerFrame`
    // turns its frames into steps); any other goes back to where it is now.
    RawShots(const std::vector<forge::Transform*>& bullets, int lifeSteps, const ShotStarts* starts = nullptr,
             float stepsPerFrame = 1)
        : life(lifeSteps) {
        for (size_t i = 0; i < bullets.size(); ++i) {
            forge::Transform* t = bullets[i];
            Shot shot{t, t->position(), t->rotation(), static_cast<int>(i) % life};
            if (starts) {
                auto it = starts->byName.find(t->gameObject().name);
                if (it != starts->byName.end()) {
                    shot.start = it->second.position;
                    shot.facing = it->second.rotation;
                    const double frames = static_cast<double>(starts->lastFrame - it->second.frame);
                    shot.age = std::min(life - 1, static_cast<int>(std::lround(frames * stepsPerFrame)));
                    ++fromStart;
                }
            }
            shots.push_back(shot);
        }
    }

    // One step of flight at `distance` per step; shots at the end of their life go back.
    void Step(RawPoses& poses, float distance) {
        for (Shot& s : shots) {
            if (++s.age < life) {
                s.tf->Translate({0, 0, distance});
                continue;
            }
            s.age = 0;
            s.tf->SetPositionAndRotation(s.start, s.facing);
            poses.Readd(s.tf);
        }
    }

    // How many bullets go back to where they were fired (the rest to where they started here).
    size_t FromWhereFired() const { return fromStart; }

private:
    struct Shot {
        forge::Transform* tf;
        forge::Vector3 start;
        forge::Quaternion facing;
        int age;
    };
    std::vector<Shot> shots;
    int life;
    size_t fromStart = 0;
};

}  // namespace benchraw
