#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

// Fills the navigation demo: Count walkers stand at the waypoints, each walks to the waypoints
// in turn (starting from a different one), waits a moment on arrival and goes on, so they
// cross, avoid one another and queue through the gaps between the obstacles.
class DemoNavCrowd : public forge::Component {
public:
    std::vector<forge::Ref<forge::Transform>> Waypoints;
    int Count = 50;
    float Speed = 3;
    float Pause = 0.5f;  // seconds at each waypoint
    forge::Color Tint{0.2f, 0.45f, 1.0f, 1};
    bool ShowNavMesh = false;  // draw the navmesh as part of the scene (F1 can show its outlines too)

    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Waypoints", Waypoints);
        v("Count", Count);
        v("Speed", Speed);
        v("Pause", Pause);
        v("Tint", Tint);
        v("ShowNavMesh", ShowNavMesh);
    }

private:
    struct Walker {
        forge::Ref<forge::NavMeshAgent> agent;
        size_t next = 0;
        float waited = 0;
        forge::Vector3 offset{0, 0, 0};  // spreads a waypoint into a small square
    };
    std::vector<Walker> walkers;
};

}  // namespace game
