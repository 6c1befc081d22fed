#pragma once
#include <cstdint>

#include "engine/anim/AnimatorParameterIds.h"
#include "engine/core/World.h"

namespace game {

// Shows a soldier's "Ninja" trigger: the body leans far forward and stretches for a moment, so
// the squad's dash at the enemy reads as a lunge rather than a slide.
//
// Every soldier of both squads carries one and almost none ever dashes, so it switches itself
// off once it finds no dash to show and stands the body back at rest. Whoever sets the trigger
// wakes it with Wake() (an event list that sets "Ninja" calls Wake too); it shows the dash from
// the next LateUpdate on, as it always did.
class NinjaDash : public forge::Component {
public:
    forge::Ref<forge::Animator> Anim;
    forge::Ref<forge::Transform> Body;
    float DashSeconds = 0.5f;
    float LeanDegrees = 50;

    bool IsDashing() const { return left > 0; }
    // Switches the component back on to look at the trigger; harmless while it is on.
    void Wake() { SetEnabled(true); }

    void OnEnable() override;
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("Anim", Anim);
        v("Body", Body);
        v("DashSeconds", DashSeconds);
        v("LeanDegrees", LeanDegrees);
        v.Method("Wake", &NinjaDash::Wake);
    }

private:
    // Every soldier of both squads looks at "Ninja" every frame: found by name once.
    forge::AnimatorParameterIds<1> ninjaId{{"Ninja"}};
    uint64_t seenLayout = 0;
    uint32_t seenRevision = 0;

    float left = 0;
};

}  // namespace game
