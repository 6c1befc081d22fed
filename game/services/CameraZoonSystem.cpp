#include "game/services/CameraZoonSystem.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

void CameraZoonSystem::Start() {
    Hits = {hit0, hit1, hit2, hit3};
    RefreshCorners();
    RefreshRays();
}

void CameraZoonSystem::RefreshCorners() {
    // The screen may have been resized or turned since the last frame.
    const float w = static_cast<float>(forge::Screen::Width());
    const float h = static_cast<float>(forge::Screen::Height());
    ScreenPoses = {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

void CameraZoonSystem::RefreshRays() {
    rays.resize(kCorners);
    // Without a main camera the rays keep their last value (none yet: straight ahead).
    forge::Camera* camera = forge::Camera::main();
    if (!camera) return;
    for (int i = 0; i < kCorners; ++i) rays[static_cast<size_t>(i)] = camera->ScreenPointToRay(ScreenPoses[static_cast<size_t>(i)]);
}

void CameraZoonSystem::LateUpdate() {
    RefreshCorners();
    RefreshRays();
    forge::LineRenderer* line = render.Get();
    for (size_t i = 0; i < kCorners; ++i) {
        // A copy, so Hits keeps its empty records.
        forge::RaycastHit hit = i < Hits.size() ? Hits[i] : forge::RaycastHit{};
        const bool struck = forge::Physics::Raycast(rays[i].origin, rays[i].direction, hit);
        forge::GameObject* marker = i < Points.size() ? Points[i].Get() : nullptr;
        if (struck) {
            if (marker) marker->transform().SetPosition(hit.point);
            if (line) {
                line->SetPosition(static_cast<int>(i), hit.point);
                if (i == 0) line->SetPosition(4, hit.point);
            }
        }
        // Missed corners keep their last outline points; their markers go.
        if (marker && marker->activeSelf() != struck) marker->SetActive(struck);
    }
}

FORGE_COMPONENT(CameraZoonSystem);

}  // namespace game
