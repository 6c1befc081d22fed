/*
 * Keeps class-wide running totals and tells listeners about them: the Add methods change a value
 * first and raise its event last, so a listener finds the new value in place. Money and the best
 * score are also saved on the way. Level money stays in memory until Collect moves it into Money.
 * An instance loads the saved values in Awake or in Start, as its loadAt says.
 */
#include "game/core/Progress.h"

#include "engine/core/Saturating.h"
#include "engine/store/SavedValues.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<Progress> Progress::init;
forge::ClassValue<int> Progress::Score;
forge::ClassValue<int> Progress::BestScore;
forge::ClassValue<int> Progress::Money;
forge::ClassValue<int> Progress::LevelMoney;
forge::ClassValue<int> Progress::AddedScore;
forge::ClassValue<int> Progress::AddedMoney;
forge::Event Progress::onScore("Progress.onScore");
forge::Event Progress::onMoney("Progress.onMoney");
forge::Event Progress::onLoadData("Progress.onLoadData");
forge::Event Progress::onLevelMoney("Progress.onLevelMoney");

void Progress::AddMoney(int Value) {
    // Holds the amount asked for, even where the sum below stops at its limit.
    AddedMoney = Value;
    // Stops at the int range: a wrapped sum would store a negative balance.
    Money = forge::SaturatingAdd(Money, Value);
    forge::Prefs::SetInt("Money", Money);
    onMoney.Raise();
}

void Progress::AddScore(int Value) {
    AddedScore = Value;
    Score = forge::SaturatingAdd(Score, Value);
    if (Score > BestScore) {
        BestScore = Score.Get();
        // Load reads this same key, spelling included; changing one without the other would lose
        // sight of stored best scores.
        forge::Prefs::SetInt("BesctScore", BestScore);
    }
    onScore.Raise();
}

void Progress::AddLevelMoney(int Value) {
    LevelMoney = forge::SaturatingAdd(LevelMoney, Value);
    onLevelMoney.Raise();
}

void Progress::SetLevelMoney(int Value) {
    LevelMoney = Value;
    forge::Log("Level Money " + std::to_string(Value));
    onLevelMoney.Raise();
}

void Progress::Collect() {
    AddMoney(LevelMoney);
    // Cleared after the transfer, so a second Collect adds 0: Money 100 and LevelMoney 30 end as
    // 130 and 0.
    LevelMoney = 0;
    if (Progress* p = init.Get()) p->collectEvent.Invoke();
}

void Progress::CallEvent() { collectEvent.Invoke(); }

void Progress::Awake() {
    init = this;
    if (loadAt == LoadAt::Awak) Load();
}

void Progress::Start() {
    if (loadAt == LoadAt::Start) Load();
}

void Progress::Load() {
    if (loaded) return;
    loaded = true;
    // The event comes first: its subscribers see the values from before the load and read
    // their own keys themselves.
    onLoadData.Raise();
    BestScore = forge::Prefs::GetInt("BesctScore");
    Money = forge::Prefs::GetInt("Money");
}

FORGE_COMPONENT(Progress);
FORGE_SERVICE(Progress, init);

}  // namespace game
