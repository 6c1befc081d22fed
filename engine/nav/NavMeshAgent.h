#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace forge {

class NavSystem;

// A character that walks the navmesh: given a destination, the world's crowd steers it there
// round obstacles and other agents in each fixed step, and it turns to face where it goes. In
// data:
//     { "type": "NavMeshAgent", "speed": 3.5, "angularSpeed": 240, "stoppingDistance": 0.5 }
// It stops once the remaining path is within stoppingDistance (and walks on if the destination
// or the distance changes so that it no longer is). isStopped halts it where it is, keeping
// its destination. Setting the same destination again (as callers do every frame) costs
// nothing; a new one is planned at the next fixed step.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    bool isStopped = false;
    bool updateRotation = true;

    // False when the agent is not enabled: a disabled agent takes no destination.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return target; }
    bool hasDestination() const { return wantsTarget; }
    // Forgets the destination; the agent slows to a stop.
    void ResetPath();
    // Moves the agent at once (no walking), onto the navmesh near `position`.
    void Warp(const Vector3& position);

    Vector3 velocity() const { return currentVelocity; }
    // Along the path to the destination (straight while the path is being planned); 0 without
    // a destination.
    float remainingDistance() const;
    bool pathPending() const { return wantsTarget && targetPending; }
    bool isOnNavMesh() const { return crowdIndex >= 0 && onMesh; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("speed", speed);
        v("angularSpeed", angularSpeed);
        v("acceleration", acceleration);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("isStopped", isStopped);
        v("updateRotation", updateRotation);
        v.Method("ResetPath", &NavMeshAgent::ResetPath);
    }

private:
    friend class NavSystem;

    int crowdIndex = -1;
    bool onMesh = false;
    bool warnedOffMesh = false;
    Vector3 target{0, 0, 0};
    bool wantsTarget = false;
    bool targetPending = false;  // to be sent to the crowd
    bool arrived = false;        // halted within stoppingDistance
    bool halted = false;         // the crowd's target is cleared (arrived or isStopped)
    Vector3 currentVelocity{0, 0, 0};
    Vector3 written{0, 0, 0};    // the position last written, to notice moves made by others
    float remaining = 0;
    // The crowd parameters last sent.
    float sentSpeed = -1, sentAcceleration = -1, sentRadius = -1, sentHeight = -1;
};

}  // namespace forge
