#pragma once
#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"

namespace game {

enum class UiInteractivity { Developing = 0, MainMenu_Show = 1 };
FORGE_ENUM(UiInteractivity, Developing, MainMenu_Show)
enum class ControlType { UseJoystick = 0, Text = 1, Swipe = 2, none = 3 };
FORGE_ENUM(ControlType, UseJoystick, Text, Swipe, none)
enum class UiCorsur { none = 0, OnHold = 1, Continue = 2 };
FORGE_ENUM(UiCorsur, none, OnHold, Continue)

struct GameUI {
    UiInteractivity uiInteractivity = UiInteractivity::MainMenu_Show;
    game::ControlType ControlType = ControlType::UseJoystick;
    UiCorsur Corsur = UiCorsur::none;
    forge::Ref<forge::Transform> CorsurImage;

    template <class V>
    void Reflect(V& v) {
        v("uiInteractivity", uiInteractivity);
        v("ControlType", ControlType);
        v("Corsur", Corsur);
        v("CorsurImage", CorsurImage);
    }
};

// Holds the interface settings, starts the game flow with the first main menu on its first
// frame, announces whether the joystick is used, and moves the touch marker.
class UIManager : public forge::Component {
public:
    static forge::Slot<UIManager> ui;
    static forge::Event OnshowJoystic;
    static forge::Event OnhideJoystic;

    GameUI UI;

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("UI", UI);
    }

private:
    void PlaceMarker();
};

}  // namespace game
