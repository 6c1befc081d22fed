/*
 * Keeps the flags and timer of a play and announces each change through static events. StartGame
 * begins the timing, the first Win or Lose ends it, and MainMenu clears the result so that a later
 * play can end again. Listeners run inside Raise, so whether a flag is set before or after it
 * decides what they see.
 */
#include "game/core/GameManager.h"

#include "game/core/Progress.h"
#include "game/core/SoundForwarding.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<GameManager> GameManager::inst;
forge::Event GameManager::onMainMenu("GameManager.onMainMenu");
forge::Event GameManager::onStartTheGame("GameManager.onStartTheGame");
forge::Event GameManager::onWin("GameManager.onWin");
forge::Event GameManager::onLose("GameManager.onLose");
forge::Event GameManager::onshowWin("GameManager.onshowWin");
forge::Event GameManager::onshowLose("GameManager.onshowLose");
forge::Event GameManager::onResume("GameManager.onResume");
forge::Event GameManager::onNextLevel("GameManager.onNextLevel");

std::function<void()>& GameManager::AnalyticsSetup() {
    // Built on first call and returned by reference, so assigning to the result replaces the hook.
    // It must be installed before Awake to run.
    static std::function<void()> setup = [] {};
    return setup;
}

void GameManager::Awake() {
    // Calling an empty std::function throws, hence the test. The hook runs before inst is set to
    // this manager.
    if (auto& setup = AnalyticsSetup()) setup();
    inst = this;
}

void GameManager::Update() {
    if (isPlaying) GameTimer += forge::Time::DeltaTime();
    if (forge::Input::GetKeyDown(forge::Key::S)) Progress::AddMoney(10);
}

void GameManager::MainMenu() {
    forge::Time::SetTimeScale(1);
    isLost = false;
    isWin = false;
    // Straight to zero: the main menu raises no level-money event.
    Progress::LevelMoney = 0;
    onMainMenu.Raise();
}

void GameManager::StartGame() {
    forge::Time::SetTimeScale(1);
    // Listeners still see the previous GameTimer, since it is zeroed only afterwards.
    onStartTheGame.Raise();
    GameTimer = 0;
    isPlaying = true;
}

forge::Routine GameManager::ShowWinRoutine() {
    onshowWin.Raise();
    co_return;
}

forge::Routine GameManager::ShowLoseRoutine() {
    // Holds back onshowLose, while onLose goes out at once from Lose; the win routine has no such
    // wait.
    co_await forge::Wait(1.5f);
    onshowLose.Raise();
}

void GameManager::Win() {
    // The first result stands: a Lose after a Win, or a repeat of either, does nothing until
    // MainMenu clears both flags.
    if (isLost || isWin) return;
    forge::Time::SetTimeScale(1);
    StartRoutine(ShowWinRoutine());
    isPlaying = false;
    isLost = false;
    isWin = true;
    onWin.Raise();
}

void GameManager::Lose() {
    if (isLost || isWin) return;
    forge::Time::SetTimeScale(1);
    StartRoutine(ShowLoseRoutine());
    isPlaying = false;
    isWin = false;
    isLost = true;
    onLose.Raise();
}

void GameManager::Resume() {
    forge::Time::SetTimeScale(1);
    onResume.Raise();
}

void GameManager::NextLevel() {
    // Raised before MainMenu resets the play, so listeners can still read isWin and LevelMoney of
    // the finished level.
    onNextLevel.Raise();
    MainMenu();
    forge::Log("NextLevel");
}

void GameManager::Back() { MainMenu(); }

void GameManager::PlaySound(int SoundIndex, float Volume, float Pitch) { ForwardSound(SoundIndex, Volume, Pitch); }
void GameManager::PlaySound(const forge::Asset<forge::AudioClip>& Clip, float Volume, float Pitch) {
    ForwardSound(Clip, Volume, Pitch);
}
void GameManager::PlaySound(const std::string& Clip, float Volume, float Pitch) { ForwardSound(Clip, Volume, Pitch); }
void GameManager::PlaySound(const std::string& Clip) { ForwardSound(Clip); }

FORGE_COMPONENT(GameManager);
FORGE_SERVICE(GameManager, inst);

}  // namespace game
