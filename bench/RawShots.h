#pragma once
// The bullets of a raw baseline as the fight keeps them: each flies along its forward for a
// shot's life and is then fired again from where it started, leaving Bullet and joining it
// afresh as a pooled bullet does. Bullets that only flew on would leave the fight within a few
// frames, and Bullet would no longer find them among the soldiers, which the real frame's
// bullets always are.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "RawPoses.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/services/ObjectPooler.h"

namespace benchraw {

// Steps a shot of `world` lasts, from hand-out to hit or hide: the bullets in flight over the
// bullets fired per step, counted over `frames` frames of play (one physics step each).
inline int ShotLifeSteps(forge::World& world, int frames) {
    auto flying = [] {
        std::unordered_set<const forge::GameObject*> out;
        for (auto& b : game::ObjectPooler::Instance->CopiesOf("Bullet"))
            if (b && b->activeSelf()) out.insert(b.Get());
        return out;
    };
    std::unordered_set<const forge::GameObject*> before = flying();
    double fired = 0, inFlight = 0;
    for (int i = 0; i < frames; ++i) {
        world.Step();
        std::unordered_set<const forge::GameObject*> now = flying();
        for (const forge::GameObject* b : now) fired += before.count(b) ? 0 : 1;
        inFlight += static_cast<double>(now.size());
        before = std::move(now);
    }
    return fired > 0 ? std::max(1, static_cast<int>(std::lround(inFlight / fired))) : 1;
}

class RawShots {
public:
    // `lifeSteps`: physics steps a shot flies before it is fired again.
    RawShots(const std::vector<forge::Transform*>& bullets, int lifeSteps) : life(lifeSteps) {
        for (size_t i = 0; i < bullets.size(); ++i)
            shots.push_back({bullets[i], bullets[i]->position(), bullets[i]->rotation(), static_cast<int>(i) % life});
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

private:
    struct Shot {
        forge::Transform* tf;
        forge::Vector3 start;
        forge::Quaternion facing;
        int age;
    };
    std::vector<Shot> shots;
    int life;
};

}  // namespace benchraw
