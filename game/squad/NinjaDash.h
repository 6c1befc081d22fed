#pragma once
#include <cstddef>

#include "engine/anim/Animator.h"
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
    // Where "Ninja" stands in the Animator's list, found by name again only when the list has
    // been replaced or resized: every soldier of both squads looks at it every frame.
    int NinjaAt(const forge::Animator& anim);

    float left = 0;
    const forge::Animator* ninjaFrom = nullptr;
    const forge::AnimatorParameter* ninjaList = nullptr;
    size_t ninjaCount = 0;
    int ninjaIndex = -1;
};

}  // namespace game
