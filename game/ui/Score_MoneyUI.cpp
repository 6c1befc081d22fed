/*
 * Writes one progress value, picked by type, into a text. StartUp fills in the current value after
 * enabling and starting, and the three event handlers refresh it through Show when progress
 * changes. A handler whose event does not concern the type does nothing, so all three can stay
 * subscribed.
 */
#include "game/ui/Score_MoneyUI.h"

#include "game/core/Progress.h"

namespace game {

void Score_MoneyUI::Listen(forge::Listeners<Score_MoneyUI>& on) {
    on(Progress::onScore, &Score_MoneyUI::SetScore);
    on(Progress::onMoney, &Score_MoneyUI::SetMoney);
    on(Progress::onLevelMoney, &Score_MoneyUI::SetLevelMoney);
}

void Score_MoneyUI::OnEnable() { StartRoutine(StartUp()); }

// The start-up runs when enabled and once more on the first frame.
void Score_MoneyUI::Start() { StartRoutine(StartUp()); }

forge::Routine Score_MoneyUI::StartUp() {
    if (!UIText) UIText = gameObject().GetComponent<forge::Text>();
    if (!UIText) {
        forge::Log("No Text Component Found");
        gameObject().SetActive(false);
        co_return;
    }
    UIText->text.clear();
    co_await forge::EndOfFrame();
    if (!GetValueAtStart) co_return;
    // The text may be destroyed during the wait, so it is looked up again instead of being held
    // across it.
    forge::Text* text = UIText.Get();
    if (!text) co_return;
    switch (type) {
        case ScoreType::Score: text->text = std::to_string(Progress::Score); break;
        case ScoreType::Money: text->text = std::to_string(Progress::Money); break;
        case ScoreType::BestScore: text->text = std::to_string(Progress::BestScore); break;
        case ScoreType::LevelMoney: text->text = std::to_string(Progress::LevelMoney); break;
        // AddedScore and AddedMoney come here and stay blank until their event arrives.
        default: break;
    }
}

void Score_MoneyUI::Show(int value) {
    forge::Text* text = UIText.Get();
    if (!text) return;
    text->text = std::to_string(value);
    if (ActiveOnAction) text->gameObject().SetActive(true);
    // Runs last, so its listeners find the new text already in place; without a text it does not
    // run.
    OnChange.Invoke();
}

void Score_MoneyUI::SetScore() {
    switch (type) {
        case ScoreType::Score: Show(Progress::Score); break;
        case ScoreType::BestScore: Show(Progress::BestScore); break;
        case ScoreType::AddedScore: Show(Progress::AddedScore); break;
        default: break;
    }
}

void Score_MoneyUI::SetMoney() {
    switch (type) {
        case ScoreType::Money: Show(Progress::Money); break;
        case ScoreType::AddedMoney: Show(Progress::AddedMoney); break;
        default: break;
    }
}

void Score_MoneyUI::SetLevelMoney() {
    if (type == ScoreType::LevelMoney) Show(Progress::LevelMoney);
}

FORGE_COMPONENT(Score_MoneyUI);

}  // namespace game
