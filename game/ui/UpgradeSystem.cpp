#include "game/ui/UpgradeSystem.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/render/Camera.h"
#include "engine/store/SavedValues.h"
#include "engine/tween/Tween.h"
#include "game/core/Progress.h"
#include "game/services/ObjectPooler.h"

namespace game {

forge::Slot<UpgradeSystem> UpgradeSystem::init;
forge::Event UpgradeSystem::onUpgrade("UpgradeSystem.onUpgrade");
forge::Event UpgradeSystem::onShowValues("UpgradeSystem.onShowValues");

namespace {
// What the world cost label counts down by each second after a purchase.
constexpr float kCountDownRate = 8;
// How far in front of the camera the "+1" of a purchase floats: near enough to read at phone
// size, in front of the level, whichever mode's camera it is.
constexpr float kPlusOneDepth = 8;
constexpr float kUnaffordableAlpha = 0.3f;

std::string DropKey(const std::string& name) { return name + "Drop"; }
}  // namespace

void UpgradeSystem::Awake() {
    init = this;
    for (UpgradUnit& unit : units) unit.UnitUpgradLevel = forge::Prefs::GetInt(unit.Name, 0);
}

void UpgradeSystem::Start() { ShowUnits(0, static_cast<int>(units.size())); }

void UpgradeSystem::ShowUnits(int StartFrom, int progressUnitsCount) {
    // A menu may name a range past the units it was given; only the units that exist are shown.
    const int end = std::min(progressUnitsCount, static_cast<int>(units.size()));
    for (int i = std::max(StartFrom, 0); i < end; ++i) ShowUnit(units[static_cast<size_t>(i)]);
    onShowValues.Raise();
}

void UpgradeSystem::ShowUnit(UpgradUnit& unit) {
    const int stored = forge::Prefs::GetInt(unit.Name, 0);
    unit.UnitUpgradLevel = stored;
    if (stored <= 0) {
        // A unit starts at level 1 the first time it is shown.
        unit.UnitUpgradLevel = 1;
        forge::Prefs::SetInt(unit.Name, 1);
    }
    unit.NeededMoney = static_cast<int>(unit.a * static_cast<float>(unit.UnitUpgradLevel) + unit.b);
    const int drop = forge::Prefs::GetInt(DropKey(unit.Name), 0);
    // Measured on the stored level before the first-show fix-up, so a unit with maximum 1 shows
    // its cost once before it shows "Max" (it can never be bought: its level is already 1).
    const bool belowMax = stored < unit.MaxUpgrade;
    const std::string cost = belowMax ? std::to_string(unit.NeededMoney - drop) : "Max";
    if (forge::Text* t = unit.NeededMoneyText.Get()) t->text = cost;
    if (forge::Text* t = unit.NeededMoneyTextPro.Get()) t->text = cost;
    if (forge::TextMesh* t = unit.NeededMoneyTextPro3D.Get()) t->text = cost;
    if (forge::Text* t = unit.CurrentValue.Get())
        t->text = belowMax ? "LV " + std::to_string(unit.UnitUpgradLevel) : "Max";
    if (forge::Image* button = unit.UpgradeButton.Get()) {
        const bool affordable = belowMax && Progress::Money >= unit.NeededMoney;
        button->color = forge::Color(1, 1, 1, affordable ? 1.0f : kUnaffordableAlpha);
    }
    if (forge::Slider* slider = unit.SliderValue.Get()) {
        slider->SetMaxValue(static_cast<float>(unit.MaxUpgrade));
        slider->SetValue(static_cast<float>(unit.UnitUpgradLevel));
    }
}

void UpgradeSystem::Show(const std::string& UiName) {
    CurrentMenu = UiName;
    for (size_t i = 0; i < Menus.size(); ++i) {
        UpgradMenu& menu = Menus[i];
        if (menu.Name != UiName || menu.ShowUI) continue;
        forge::TweenAnimation* animation = menu.MainUiAnimation.Get();
        if (animation) {
            if (UnactiveWhenGoDown) animation->gameObject().SetActive(true);
            animation->Restart(true);
        }
        menu.ShowUI = true;
        if (menu.ProgressUnitsStart != 0 || menu.progressUnitsCount != 0)
            ShowUnits(menu.ProgressUnitsStart, menu.progressUnitsCount);
    }
}

void UpgradeSystem::Hide(const std::string& UiName) {
    for (UpgradMenu& menu : Menus) {
        if (menu.Name != UiName || !menu.ShowUI) continue;
        forge::TweenAnimation* animation = menu.MainUiAnimation.Get();
        if (animation) animation->PlayBackwards();
        menu.ShowUI = false;
        if (UnactiveWhenGoDown && animation)
            StartRoutine(DeactivateAfter(forge::Ref<forge::GameObject>(&animation->gameObject()), UnactiveDelay));
    }
}

forge::Routine UpgradeSystem::DeactivateAfter(forge::Ref<forge::GameObject> panel, float delay) {
    co_await forge::Wait(delay);
    // Opened again meanwhile: the panel is showing, leave it on.
    forge::GameObject* g = panel.Get();
    if (!g) co_return;
    for (const UpgradMenu& menu : Menus)
        if (menu.ShowUI && menu.MainUiAnimation && &menu.MainUiAnimation->gameObject() == g) co_return;
    g->SetActive(false);
}

void UpgradeSystem::Upgrade(const std::string& UpgradeName) {
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].Name != UpgradeName) continue;
        const int drop = forge::Prefs::GetInt(DropKey(units[i].Name), 0);
        if (Progress::Money < units[i].NeededMoney - drop || units[i].UnitUpgradLevel >= units[i].MaxUpgrade) continue;
        StartRoutine(CountDown());
        // Read before the refresh below computes the next level's cost.
        const int price = units[i].NeededMoney;
        units[i].UnitUpgradLevel += 1;
        forge::Prefs::SetInt(units[i].Name, units[i].UnitUpgradLevel);
        Progress::AddMoney(-price);
        ShowUnits(0, static_cast<int>(units.size()));
        onUpgrade.Raise();
        if (ObjectPooler* pool = ObjectPooler::Instance.Get()) {
            // The label is a world object: it goes where the finger is on screen, a little in
            // front of the camera, not at the pointer's pixel numbers taken as world units.
            const forge::Vector2 pointer = world().input().pointerPosition;
            forge::Vector3 at(pointer.x, pointer.y, 0);
            if (forge::Camera* camera = forge::Camera::main())
                at = camera->ScreenToWorldPoint(forge::Vector3(pointer.x, pointer.y, kPlusOneDepth));
            pool->Instantiat("+1", at);
        }
        Hide(CurrentMenu);
    }
}

forge::Routine UpgradeSystem::CountDown() {
    if (units.empty()) co_return;
    // Whichever unit was bought, the first unit's world label counts down from its cost.
    float t = static_cast<float>(units.front().NeededMoney);
    while (t > 0) {
        t -= kCountDownRate * forge::Time::DeltaTime();
        if (units.empty()) co_return;
        if (forge::TextMesh* label = units.front().NeededMoneyTextPro3D.Get())
            label->text = std::to_string(static_cast<int>(t));
        co_await forge::EndOfFrame();
    }
    forge::Tween::RestartById("LVLUp");
    ShowUnits(0, static_cast<int>(units.size()));
}

int UpgradeSystem::GetUpgradeLevel(const std::string& UpgradName) const {
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        if (it->Name == UpgradName) return it->UnitUpgradLevel;
    return 0;
}

FORGE_COMPONENT(UpgradeSystem);
FORGE_SERVICE(UpgradeSystem, init);

}  // namespace game
