#pragma once
// Takes a character's animator through every pose it can show (standing, hopping, walking,
// walking sideways fast, the T pose, dying), for tests of what must hold in each of them.
#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace forge::test {

// Steps `world` through each pose in turn and hands `check` the pose's name and the largest
// value `measure` gave over its frames. `hopInPlace` adds a hop from standing first.
inline void ForEveryPose(World& world, Animator& anim, bool hopInPlace, const std::function<float()>& measure,
                         const std::function<void(const char* pose, float worst)>& check) {
    struct Phase {
        const char* name;
        std::function<void()> start;
        int frames;
    };
    const Phase phases[] = {
        {"standing", [] {}, 5},
        {"hopping in place", [&] { anim.SetTrigger("jump"); }, hopInPlace ? 40 : 0},
        {"walking", [&] { anim.SetFloat("Speed", 1); }, 90},
        {"walking sideways fast", [&] { anim.SetFloat("X Direction", 1.6f); anim.SetFloat("Y Direction", -1.2f); }, 60},
        {"hopping while walking", [&] { anim.SetTrigger("jump"); }, 40},
        {"T pose", [&] { anim.SetBool("Tpos", true); }, 30},
        {"dying", [&] { anim.SetBool("Tpos", false); anim.SetBool("Dead", true); }, 60},
        {"hopping while dead", [&] { anim.SetTrigger("jump"); }, 40},
    };
    for (const Phase& p : phases) {
        if (p.frames == 0) continue;
        p.start();
        float worst = -1e9f;
        for (int i = 0; i < p.frames; ++i) {
            world.Step();
            worst = std::max(worst, measure());
        }
        check(p.name, worst);
    }
}

}  // namespace forge::test
