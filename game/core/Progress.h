#pragma once
#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/EventList.h"

namespace game {

enum class LoadAt { Awak = 0, Start = 1 };
FORGE_ENUM(LoadAt, Awak, Start)

// The player's money, score, best score and the level money not yet banked. Values and
// operations are class-wide so any component reaches them without a reference; money and
// best score are written to the saved values the moment they change.
class Progress : public forge::Component {
public:
    static forge::Slot<Progress> init;

    static forge::ClassValue<int> Score;
    static forge::ClassValue<int> BestScore;
    static forge::ClassValue<int> Money;
    static forge::ClassValue<int> LevelMoney;
    static forge::ClassValue<int> AddedScore;
    static forge::ClassValue<int> AddedMoney;

    static forge::Event onScore;
    static forge::Event onMoney;
    static forge::Event onLoadData;
    static forge::Event onLevelMoney;

    LoadAt loadAt = LoadAt::Awak;
    forge::EventList collectEvent;

    static void AddMoney(int Value);
    static void AddScore(int Value);
    static void AddLevelMoney(int Value);
    static void SetLevelMoney(int Value);
    // Banks the level money into the money, then runs the instance's collectEvent.
    static void Collect();
    void CallEvent();

    void Awake() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("loadAt", loadAt);
        v("collectEvent", collectEvent);
        v.Method("CallEvent", &Progress::CallEvent);
        v.Method("AddMoney", &Progress::AddMoney);
        v.Method("AddScore", &Progress::AddScore);
        v.Method("AddLevelMoney", &Progress::AddLevelMoney);
        v.Method("SetLevelMoney", &Progress::SetLevelMoney);
        v.Method("Collect", &Progress::Collect);
    }

private:
    void Load();
    bool loaded = false;
};

}  // namespace game
