#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace game {

// One thing a player can buy levels of, with its labels. Its level is stored under `Name`.
struct UpgradUnit {
    std::string Name;
    int UnitUpgradLevel = 0;
    forge::Ref<forge::Text> NeededMoneyText;
    forge::Ref<forge::Text> NeededMoneyTextPro;
    forge::Ref<forge::TextMesh> NeededMoneyTextPro3D;
    forge::Ref<forge::Image> UpgradeButton;
    forge::Ref<forge::Slider> SliderValue;
    forge::Ref<forge::Text> CurrentValue;
    int NeededMoney = 0;
    int MaxUpgrade = 0;
    float a = 7;   // cost per level
    float b = 10;  // base cost

    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("UnitUpgradLevel", UnitUpgradLevel);
        v("NeededMoneyText", NeededMoneyText);
        v("NeededMoneyTextPro", NeededMoneyTextPro);
        v("NeededMoneyTextPro3D", NeededMoneyTextPro3D);
        v("UpgradeButton", UpgradeButton);
        v("SliderValue", SliderValue);
        v("CurrentValue", CurrentValue);
        v("NeededMoney", NeededMoney);
        v("MaxUpgrade", MaxUpgrade);
        v("a", a);
        v("b", b);
    }
};

// A panel of the menu that slides in and out; opening it refreshes units
// [ProgressUnitsStart, progressUnitsCount).
struct UpgradMenu {
    std::string Name;
    forge::Ref<forge::TweenAnimation> MainUiAnimation;
    bool ShowUI = false;
    int ProgressUnitsStart = 0;
    int progressUnitsCount = 0;

    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("MainUiAnimation", MainUiAnimation);
        v("ShowUI", ShowUI);
        v("ProgressUnitsStart", ProgressUnitsStart);
        v("progressUnitsCount", progressUnitsCount);
    }
};

// The upgrade menu: units bought a level at a time with money, at a cost rising by `a` per
// level from `b`, up to a maximum; panels that screen controls open and close by name. Levels
// are stored under the unit names as they are bought; the rest of the game reads them through
// GetUpgradeLevel and the two events.
class UpgradeSystem : public forge::Component {
public:
    static forge::Slot<UpgradeSystem> init;
    static forge::Event onUpgrade;     // after every purchase
    static forge::Event onShowValues;  // after every refresh of the unit displays

    std::vector<UpgradUnit> units;
    std::vector<UpgradMenu> Menus;
    bool UnactiveWhenGoDown = false;
    float UnactiveDelay = 0;
    std::string CurrentMenu;

    void Show(const std::string& UiName);
    void Hide(const std::string& UiName);
    void Upgrade(const std::string& UpgradeName);
    int GetUpgradeLevel(const std::string& UpgradName) const;
    // Refreshes the displays of units [StartFrom, progressUnitsCount), then raises onShowValues.
    void ShowUnits(int StartFrom, int progressUnitsCount);

    void Awake() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("units", units);
        v("Menus", Menus);
        v("UnactiveWhenGoDown", UnactiveWhenGoDown);
        v("UnactiveDelay", UnactiveDelay);
        v("CurrentMenu", CurrentMenu);
        v.Method("Show", &UpgradeSystem::Show);
        v.Method("Hide", &UpgradeSystem::Hide);
        v.Method("Upgrade", &UpgradeSystem::Upgrade);
    }

private:
    void ShowUnit(UpgradUnit& unit);
    forge::Routine CountDown();
    forge::Routine DeactivateAfter(forge::Ref<forge::GameObject> panel, float delay);
};

}  // namespace game
