#pragma once
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// The current and next level numbers, and the range of the level progress slider.
class LevelProgressUI : public forge::Component {
public:
    forge::Ref<forge::Text> CurrentLevel;
    forge::Ref<forge::Text> NextLevel;
    forge::Ref<forge::Slider> Player_LevelSlide;

    static void Listen(forge::Listeners<LevelProgressUI>& on);
    void OnEnable() override;
    void Update() override;
    void MainMenu();

    template <class V>
    void Reflect(V& v) {
        v("CurrentLevel", CurrentLevel);
        v("NextLevel", NextLevel);
        v("Player_LevelSlide", Player_LevelSlide);
    }
};

}  // namespace game
