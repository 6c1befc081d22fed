/*
 * Instantiates the level's gift template once at start, if UseGift is set, under the main camera
 * when the camera rig has one. The reference in made lets OnDestroy remove that popup.
 */
#include "game/ui/ShowGiftSystem.h"

#include "engine/core/ComponentType.h"
#include "game/services/CameraManager.h"

namespace game {

void ShowGiftSystem::Start() {
    if (!prizeSystem.UseGift) return;
    forge::Transform* placement = nullptr;
    if (CameraManager* rig = CameraManager::cm.Get())
        if (forge::Camera* camera = rig->camControl.MainCam.Get()) placement = &camera->transform();
    made = prizeSystem.GiftTemplate.Instantiate(world(), placement);
}

void ShowGiftSystem::OnDestroy() {
    // The reference yields null if no popup was made.
    if (forge::GameObject* popup = made.Get()) world().Destroy(*popup);
}

void ShowGiftSystem::ShowedPrizeOpened(bool Opened) {
    forge::Log(std::string("The Prize been  Opened =") + (Opened ? "True" : "False"));
}

FORGE_COMPONENT(ShowGiftSystem);

}  // namespace game
