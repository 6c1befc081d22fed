/*
 * Starts the menu flow and drives the pointer marker. Awake publishes the component in ui, then
 * Start announces whether the joystick is used before it asks the game manager for the main menu.
 * Update shows, hides and places the marker each frame by the mode in the settings, and does
 * nothing without a marker.
 */
#include "game/ui/UIManager.h"

#include "engine/ui/ScreenRect.h"
#include "game/core/GameManager.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<UIManager> UIManager::ui;
forge::Event UIManager::OnshowJoystic("UIManager.OnshowJoystic");
forge::Event UIManager::OnhideJoystic("UIManager.OnhideJoystic");

void UIManager::Awake() { ui = this; }

void UIManager::Start() {
    // With Developing set, no joystick event is raised and the main menu is not requested.
    if (UI.uiInteractivity != UiInteractivity::MainMenu_Show) return;
    if (UI.ControlType == ControlType::UseJoystick) {
        OnshowJoystic.Raise();
    } else {
        OnhideJoystic.Raise();
    }
    if (GameManager* gm = GameManager::inst.Get()) gm->MainMenu();
}

void UIManager::PlaceMarker() {
    forge::Transform* marker = UI.CorsurImage.Get();
    if (!marker) return;
    forge::Vector2 p = forge::Input::MousePosition();
    // A marker laid out as a screen widget is placed in screen pixels; any other object is
    // placed at the pointer's screen position as it stands.
    if (auto* rect = marker->gameObject().GetComponent<forge::ScreenRect>()) {
        rect->SetScreenPosition(p);
    } else {
        // Only x and y follow the pointer; the marker keeps its own depth.
        marker->SetPosition({p.x, p.y, marker->position().z});
    }
}

void UIManager::Update() {
    forge::Transform* marker = UI.CorsurImage.Get();
    if (!marker) return;
    forge::GameObject& g = marker->gameObject();
    switch (UI.Corsur) {
        case UiCorsur::none: g.SetActive(false); break;
        case UiCorsur::OnHold:
            if (forge::Input::GetMouseButtonDown(0)) g.SetActive(true);
            // Tested after the press, so a frame that reports both shows the marker already in its
            // new place.
            if (forge::Input::GetMouseButton(0)) PlaceMarker();
            if (forge::Input::GetMouseButtonUp(0)) g.SetActive(false);
            break;
        case UiCorsur::Continue:
            if (!g.ActiveInHierarchy()) g.SetActive(true);
            PlaceMarker();
            if (forge::Input::GetMouseButtonDown(0)) marker->SetLocalScale({1.2f, 0.8f, 1.2f});
            // The release sets the scale to 1 on each axis, not to whatever the marker had before
            // the press.
            if (forge::Input::GetMouseButtonUp(0)) marker->SetLocalScale({1, 1, 1});
            break;
    }
}

FORGE_COMPONENT(UIManager);
FORGE_SERVICE(UIManager, ui);

}  // namespace game
