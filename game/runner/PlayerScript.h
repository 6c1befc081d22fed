#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Listeners.h"
#include "engine/core/Slot.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"

namespace game {

class SpeedLinesScritp;

// The chain runner: runs forward by itself once the player first touches the screen, is
// steered sideways by dragging, and leads a chain of body parts that stand in line ahead of it,
// each holding the sideways position the runner had a moment ago (the further along, the
// older), so the chain waves after a swerve. Level objects grow it, multiply it and finish the
// run through their event lists.
class PlayerScript : public forge::Component {
public:
    static forge::Slot<PlayerScript> init;

    float SpeedUpSpeed = 0;
    float XmovementSensitivity = 0.1f;
    float XmovementSpeed = 2;
    float MaxXPos = 0;
    float ForwardSpeed = 5;
    float FinalSpeed = 20;
    int Gap = 1;
    float ForwardGap = 1.2f;
    float XBodySpeed = 0;
    int InitialCount = 0;
    int MaxPositionHistory = 100;
    float HistoryTimer = 0.01f;
    forge::PrefabRef bodyPart;
    std::vector<float> PosHisto;
    std::vector<forge::Ref<forge::Transform>> Raw;
    std::vector<forge::Ref<forge::GameObject>> Trash;
    float FinalZPos = 0;
    float CurrentLevelAddedSpeed = 0;

    void Grow(bool IsMultiplayer);
    void RemoveBody(forge::GameObject& O, float TurnOffDelay);
    void RemoveBody(int I, float TurnOffDelay, bool Hide);
    void MultipleBy(int Count);
    void FinishScenario();
    // The run's forward speed, set by level content (the bought run-speed level); a speed that
    // is not a number is ignored and a negative one taken as standing still, since the runner
    // never runs backwards.
    void SetForwardSpeed(float Speed);

    // For event lists, which pass at most one argument: takes the last part off the chain,
    // hidden at once.
    void RemoveLast() { RemoveBody(static_cast<int>(Raw.size()) - 1, 0, true); }

    bool finished() const { return Finished; }
    bool startPlaying() const { return StartPlaying; }
    float xPos() const { return Xpos; }
    float speedUpValue() const { return SpeedUpValue; }

    // A lost level stops the run where it is and takes the runner out of play: the runner's
    // own code has no losing path, but a level object may end the level, and a runner that ran
    // on through the finish after it would bank money for a level already lost.
    static void Listen(forge::Listeners<PlayerScript>& on);
    void Lost();

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("CurrentRawIndex", CurrentRawIndex);
        v("Xpos", Xpos);
        v("initPos", initPos);
        v("CurrentPos", CurrentPos);
        v("ht", ht);
        v("SpeedUpSpeed", SpeedUpSpeed);
        v("SpeedUpValue", SpeedUpValue);
        v("Finished", Finished);
        v("XmovementSensitivity", XmovementSensitivity);
        v("XmovementSpeed", XmovementSpeed);
        v("MaxXPos", MaxXPos);
        v("ForwardSpeed", ForwardSpeed);
        v("FinalSpeed", FinalSpeed);
        v("Gap", Gap, forge::FieldRange{0, 100000});
        v("ForwardGap", ForwardGap);
        v("XBodySpeed", XBodySpeed);
        v("InitialCount", InitialCount, forge::CopiesOf(bodyPart));
        v("MaxPositionHistory", MaxPositionHistory, forge::FieldRange{0, 100000});
        v("HistoryTimer", HistoryTimer);
        v("bodyPart", bodyPart);
        v("PosHisto", PosHisto);
        v("Raw", Raw);
        v("Trash", Trash);
        v("FinalZPos", FinalZPos);
        v("StartPlaying", StartPlaying);
        v("Stopped", Stopped);
        v("CurrentLevelAddedSpeed", CurrentLevelAddedSpeed);
        v.Method("Grow", &PlayerScript::Grow);
        v.Method("MultipleBy", &PlayerScript::MultipleBy);
        v.Method("FinishScenario", &PlayerScript::FinishScenario);
        v.Method("RemoveLast", &PlayerScript::RemoveLast);
        v.Method("SetForwardSpeed", &PlayerScript::SetForwardSpeed);
    }

private:
    void Control();
    void WaitingToStart();
    void MainMovement();
    void FollowPositionsControl();
    void BodyUpdate();
    void UpdateCameraDistance();
    // The history entry part `index` follows.
    float HistoryFor(size_t index) const;

    forge::Routine TurnOffAfter(forge::Ref<forge::GameObject> Obj, float T);
    forge::Routine MultipleBuyDelay(int Count);
    forge::Routine SpeedUpFor(float T);
    forge::Routine FinalScenario();

    int CurrentRawIndex = 0;
    float Xpos = 0;
    float initPos = 0;
    float CurrentPos = 0;
    float ht = 0;
    float SpeedUpValue = 0;
    bool Finished = false;
    bool StartPlaying = false;
    bool Stopped = false;
    forge::Ref<SpeedLinesScritp> speedLine;
    // The runner's own rig, if it has one, runs while the runner does.
    forge::Ref<forge::Animator> rig;
};

}  // namespace game
