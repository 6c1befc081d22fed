#include "game/runner/RoadTilesSystem.h"

#include "engine/core/ComponentType.h"
#include "game/services/ObjectPooler.h"

namespace game {

void RoadTilesSystem::Update() {
    forge::Transform* target = Road.Target.Get();
    if (!target) return;
    // Short of MaxRoadOnScreen tile lengths laid beyond the target: one more tile this frame.
    const float z = target->position().z;
    if (z - Road.RoadLength > Road.SpowenReadZ - Road.RoadLength * static_cast<float>(Road.MaxRoadOnScreen)) LayTile();
}

void RoadTilesSystem::LayTile() {
    ObjectPooler* pooler = ObjectPooler::Instance.Get();
    if (!pooler) return;
    forge::GameObject* tile = pooler->Instantiat(Road.RoadIndexInPooler, transform().position());
    // No tile to hand out (the pool logs why): the road waits and tries again next frame.
    if (!tile) return;
    tile->transform().SetParent(Road.LevelHolder.Get(), true);
    tile->transform().SetPosition({0, -0.5f, Road.SpowenReadZ + Road.RoadOffset});
    Road.SpowenReadZ += Road.RoadLength;
    Road.ActiveRoads.emplace_back(tile);
    if (Road.RemoveRoad && !Road.ActiveRoads.empty()) {
        if (forge::GameObject* oldest = Road.ActiveRoads.front().Get()) oldest->SetActive(false);
        Road.ActiveRoads.erase(Road.ActiveRoads.begin());
    }
}

FORGE_COMPONENT(RoadTilesSystem);

}  // namespace game
