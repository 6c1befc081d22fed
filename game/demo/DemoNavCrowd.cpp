/*
 * Creates the walkers once and then steers them around a ring of waypoints. Start gives each
 * walker its own offset and speed; Update renews the destination, feeds the walk animation and
 * moves to the next point after the pause. Both gather the live waypoints afresh and create or
 * steer no walkers without one.
 */
#include "game/demo/DemoNavCrowd.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshView.h"
#include "engine/render/CharacterRig.h"

namespace game {

FORGE_COMPONENT(DemoNavCrowd);

void DemoNavCrowd::Start() {
    if (ShowNavMesh) world().CreateGameObject("NavMesh", &transform()).AddComponent<forge::NavMeshView>();
    std::vector<forge::Transform*> points;
    for (const auto& w : Waypoints)
        if (forge::Transform* t = w.Get()) points.push_back(t);
    if (points.empty()) return;
    forge::RandomGenerator& random = world().random();
    for (int i = 0; i < Count; ++i) {
        forge::CharacterRig& rig = forge::CharacterRig::Create(world(), "Walker " + std::to_string(i), Tint);
        Walker w;
        w.offset = {random.Range(-2.5f, 2.5f), 0, random.Range(-2.5f, 2.5f)};
        // Walkers are dealt out around the ring: with 4 points, walker 5 starts at point 1 and
        // heads for point 2.
        const size_t start = static_cast<size_t>(i) % points.size();
        rig.transform().SetPosition(points[start]->position() + w.offset);
        auto& agent = rig.gameObject().AddComponent<forge::NavMeshAgent>();
        agent.speed = Speed * random.Range(0.8f, 1.2f);
        agent.angularSpeed = 360;
        agent.radius = 0.35f;
        agent.stoppingDistance = 0.3f;
        w.agent = agent;
        w.next = (start + 1) % points.size();
        walkers.push_back(w);
    }
}

void DemoNavCrowd::Update() {
    std::vector<forge::Transform*> points;
    for (const auto& w : Waypoints)
        if (forge::Transform* t = w.Get()) points.push_back(t);
    if (points.empty()) return;
    for (Walker& w : walkers) {
        forge::NavMeshAgent* agent = w.agent.Get();
        if (!agent) continue;
        // The list shrinks when a waypoint is destroyed, so the index is brought back into range:
        // 3 becomes 0 with three points left.
        w.next %= points.size();
        agent->SetDestination(points[w.next]->position() + w.offset);
        // The animator gets a share of the agent's own speed; the floor of 0.01 prevents a
        // division by zero.
        if (auto* animator = agent->gameObject().GetComponent<forge::Animator>())
            animator->SetFloat("Speed", glm::length(agent->velocity()) / std::max(agent->speed, 0.01f));
        if (agent->pathPending() || agent->remainingDistance() > agent->stoppingDistance + 0.05f) continue;
        w.waited += forge::Time::DeltaTime();
        if (w.waited < Pause) continue;
        w.waited = 0;
        w.next = (w.next + 1) % points.size();
    }
}

}  // namespace game
