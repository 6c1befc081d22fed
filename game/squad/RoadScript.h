#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"

namespace game {

class EnemyManager;
class GateScript;

// One stretch of the road: where it ends (fraction of the road), the squad whose defeat opens
// it, and the gates that rise once it is open.
struct Area {
    float AreaEndPercentage = 0;
    forge::Ref<EnemyManager> _EnemyManager;
    std::vector<forge::Ref<GateScript>> Gates;
    template <class V>
    void Reflect(V& v) {
        v("AreaEndPercentage", AreaEndPercentage);
        v("_EnemyManager", _EnemyManager);
        v("Gates", Gates);
    }
};

// The territory road: one spline drawn as the taken stretch up to a boundary and the enemy's
// stretch beyond it, with a marker at the boundary. Each defeated squad slides the boundary to
// the end of the area it guarded, and the area's gates rise once it gets there.
class RoadScript : public forge::Component {
public:
    std::vector<Area> Areas;
    forge::Ref<forge::SplineMesh> TakenAreaMesh;
    forge::Ref<forge::SplineMesh> EnemyAreaMesh;
    forge::Ref<forge::SplinePositioner> LinePosition;
    float TakenArea = 0;
    float takeSpeed = 0.1f;
    float ToSetPercentage = 0;

    void OpenArea(int AreaIndex);
    void SetRoadPercentage();
    float VisibleBoundary() const { return VisibleTakenArea; }

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("Areas", Areas);
        v("TakenAreaMesh", TakenAreaMesh);
        v("EnemyAreaMesh", EnemyAreaMesh);
        v("LinePosition", LinePosition);
        v("TakenArea", TakenArea);
        v("VisibleTakenArea", VisibleTakenArea);
        v("takeSpeed", takeSpeed);
        v("ToSetPercentage", ToSetPercentage);
        v.Method("OpenArea", &RoadScript::OpenArea);
        v.Method("Set Percentage", &RoadScript::SetRoadPercentage);
    }

private:
    void InitlizeEnemyManagers();
    void DrawBoundary(float at);
    forge::Routine OpenAreaAnimation(int _AreaIndex);

    float VisibleTakenArea = 0;
};

}  // namespace game
