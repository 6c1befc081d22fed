/*
 * SetDestination and ResetPath only change fields of the agent, which NavSystem turns into crowd
 * requests in its next fixed step; Warp moves the transform and leaves the system to notice the
 * jump.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace forge {

void NavMeshAgent::OnEnable() { world().GetSystem<NavSystem>().Register(*this); }

void NavMeshAgent::OnDisable() {
    if (NavSystem* nav = world().FindSystem<NavSystem>()) nav->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& value) {
    if (!isActiveAndEnabled()) return false;
    // A change under 1 mm keeps the stored target, so no new plan is queued.
    if (wantsTarget && Distance(value, target) < 1e-3f) return true;
    target = value;
    wantsTarget = true;
    targetPending = true;
    arrived = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    wantsTarget = false;
    targetPending = false;
    arrived = false;
    remaining = 0;
}

void NavMeshAgent::Warp(const Vector3& position) {
    Vector3 placed = position;
    if (NavSystem* nav = world().FindSystem<NavSystem>()) nav->SamplePosition(position, 4.0f, placed);
    transform().SetPosition(placed);
}

float NavMeshAgent::remainingDistance() const {
    if (!wantsTarget) return 0;
    // Until the request has gone to the crowd `remaining` is out of date, so the straight distance
    // stands in.
    if (crowdIndex < 0 || targetPending) return Distance(transform().position(), target);
    return remaining;
}

FORGE_COMPONENT(NavMeshAgent);

}  // namespace forge
