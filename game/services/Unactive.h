#pragma once
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace game {

enum class Unactive_Destroy { Unactive = 0, Destroy = 1 };
FORGE_ENUM(Unactive_Destroy, Unactive, Destroy)
enum class UnactiveOn { Sleep_RB = 0, Timer = 1 };
FORGE_ENUM(UnactiveOn, Sleep_RB, Timer)

// Switches its object off (or destroys it) once its physics body comes to rest or after a
// time: debris that settles and goes, a pooled effect that hands itself back after a while.
// It re-arms on every activation; the start delay is waited only once per object.
class Unactive : public forge::Component {
public:
    Unactive_Destroy FinalAction = Unactive_Destroy::Unactive;
    UnactiveOn unactiveOn = UnactiveOn::Sleep_RB;
    bool IsActive = false;
    float Timer = 0;
    float EndDelay = 0;
    float StartDelay = 0;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("FinalAction", FinalAction);
        v("unactiveOn", unactiveOn);
        v("Timer", Timer);
        v("EndDelay", EndDelay);
        v("StartDelay", StartDelay);
    }

private:
    forge::Routine WaitStart();
    forge::Routine End();

    forge::Ref<forge::Rigidbody> RB;
    float T = 0;
    bool HasStarted = false;
};

}  // namespace game
