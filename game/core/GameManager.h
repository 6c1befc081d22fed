#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"

namespace game {

// The state of the current play (playing, won, lost), the play timer, and the lifecycle of a
// level broadcast as class-wide events. It decides nothing about the game: the modes' players
// report start, win and loss; the screens' controls ask for the main menu, the next level or
// a resume.
class GameManager : public forge::Component {
public:
    static forge::Slot<GameManager> inst;

    bool isPlaying = false;
    bool isLost = false;
    bool isWin = false;
    float GameTimer = 0;

    static forge::Event onMainMenu;
    static forge::Event onStartTheGame;
    static forge::Event onWin;
    static forge::Event onLose;
    static forge::Event onshowWin;
    static forge::Event onshowLose;
    static forge::Event onResume;
    static forge::Event onNextLevel;

    // The advertising and analytics set-up, called once when the game manager is created and
    // before anything else it does. There is no such service here: the hook does nothing unless
    // a build installs one.
    static std::function<void()>& AnalyticsSetup();

    void MainMenu();
    void StartGame();
    void Win();
    void Lose();
    void Resume();
    void NextLevel();
    void Back();

    // Shortcuts to the sound player, passed on unchanged.
    void PlaySound(int SoundIndex, float Volume, float Pitch);
    void PlaySound(const forge::Asset<forge::AudioClip>& Clip, float Volume, float Pitch);
    void PlaySound(const std::string& Clip, float Volume, float Pitch);
    void PlaySound(const std::string& Clip);
    void PlaySoundNamed(const std::string& Clip) { PlaySound(Clip); }

    void Awake() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("isPlaying", isPlaying);
        v("isLost", isLost);
        v("isWin", isWin);
        v("GameTimer", GameTimer);
        v.Method("MainMenu", &GameManager::MainMenu);
        v.Method("StartGame", &GameManager::StartGame);
        v.Method("Win", &GameManager::Win);
        v.Method("Lose", &GameManager::Lose);
        v.Method("Resume", &GameManager::Resume);
        v.Method("NextLevel", &GameManager::NextLevel);
        v.Method("Back", &GameManager::Back);
        v.Method("PlaySound", &GameManager::PlaySoundNamed);
    }

private:
    forge::Routine ShowWinRoutine();
    forge::Routine ShowLoseRoutine();
};

}  // namespace game
