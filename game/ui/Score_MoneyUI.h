/*
 * Declares a display that ties one ScoreType to one text; the type decides both the value read at
 * start and which change events update it.
 */
#pragma once
#include "engine/core/World.h"
#include "engine/data/EventList.h"
#include "engine/ui/Text.h"

namespace game {

enum class ScoreType { Score = 0, Money = 1, Diamond = 2, BestScore = 3, LevelMoney = 4, AddedScore = 5, AddedMoney = 6, Keys = 7 };
FORGE_ENUM(ScoreType, Score, Money, Diamond, BestScore, LevelMoney, AddedScore, AddedMoney, Keys)

// A UI text showing one of the progress keeper's values, following its change events.
class Score_MoneyUI : public forge::Component {
public:
    ScoreType type = ScoreType::Score;
    // May be left empty: StartUp then takes the text on this object, and switches the object off
    // if there is none.
    forge::Ref<forge::Text> UIText;
    // When false, the text starts blank and fills on the first matching event.
    bool GetValueAtStart = true;
    bool ActiveOnAction = false;
    forge::EventList OnChange;

    static void Listen(forge::Listeners<Score_MoneyUI>& on);
    void OnEnable() override;
    void Start() override;

    void SetScore();
    void SetMoney();
    void SetLevelMoney();

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("UIText", UIText);
        v("GetValueAtStart", GetValueAtStart);
        v("ActiveOnAction", ActiveOnAction);
        v("OnChange", OnChange);
    }

private:
    forge::Routine StartUp();
    void Show(int value);
};

}  // namespace game
