#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Ray.h"

namespace game {

// Shows what the main camera sees of the scene: after every frame a ray from the camera
// through each screen corner; a marker where it meets the scene (hidden when it meets
// nothing) and a closed outline through the four points. The outline follows the camera rig
// as it travels and zooms, so a designer sees the camera's reach on the ground.
//
// Corner order, everywhere: 0 bottom left, 1 bottom right, 2 top right, 3 top left.
class CameraZoonSystem : public forge::Component {
public:
    std::vector<forge::Ref<forge::GameObject>> Points;  // the four markers
    std::vector<forge::Ray> rays;
    std::vector<forge::RaycastHit> Hits;
    std::vector<forge::Vector2> ScreenPoses;
    forge::Ref<forge::LineRenderer> render;  // at least five positions: the fifth closes it
    bool UseThisValues = false;              // carried for the designer; not read
    forge::Vector2 ValuesToUse{0, 0};         // carried for the designer; not read

    void Start() override;
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("Points", Points);
        v("render", render);
        v("UseThisValues", UseThisValues);
        v("ValuesToUse", ValuesToUse);
    }

private:
    static constexpr int kCorners = 4;
    void RefreshCorners();
    void RefreshRays();

    forge::RaycastHit hit0, hit1, hit2, hit3;
};

}  // namespace game
