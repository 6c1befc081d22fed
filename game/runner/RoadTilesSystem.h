#pragma once
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

// The settings and state of an endless road: where the next tile goes, how long a tile is, how
// many tile lengths stay laid ahead of the target, and the tiles laid so far.
struct road {
    forge::Ref<forge::Transform> Target;
    std::string RoadIndexInPooler;
    float SpowenReadZ = -4;
    float RoadLength = 0;
    int MaxRoadOnScreen = 0;
    float RoadOffset = 0;
    std::vector<forge::Ref<forge::GameObject>> ActiveRoads;
    forge::Ref<forge::Transform> LevelHolder;
    bool RemoveRoad = false;

    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("RoadIndexInPooler", RoadIndexInPooler);
        v("SpowenReadZ", SpowenReadZ);
        v("RoadLength", RoadLength);
        v("MaxRoadOnScreen", MaxRoadOnScreen, forge::FieldRange{0, 1000});
        v("RoadOffset", RoadOffset);
        v("ActiveRoads", ActiveRoads);
        v("LevelHolder", LevelHolder);
        v("RemoveRoad", RemoveRoad);
    }
};

// Lays a straight road of pooled tiles along world z ahead of a moving target, one tile a frame
// at most, and optionally switches the oldest tile off for each new one.
class RoadTilesSystem : public forge::Component {
public:
    game::road Road;

    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Road", Road);
    }

private:
    void LayTile();
};

}  // namespace game
