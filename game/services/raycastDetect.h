#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/EventList.h"
#include "engine/physics/RaycastHit.h"

namespace game {

enum class CastType { EveryFrame = 0, FixUpdate = 1, AfterFrame = 2 };
FORGE_ENUM(CastType, EveryFrame, FixUpdate, AfterFrame)
enum class Debuging { none = 0, RedLine = 1, GreenLine = 2, BlueLine = 3 };
FORGE_ENUM(Debuging, none, RedLine, GreenLine, BlueLine)

// A feeler: casts a ray straight ahead of its object on every tick of the chosen kind and
// fires `Onaction` for each listed tag the hit object carries, or `OutAction` when nothing
// listed is ahead. One of the two lists fires on every tick, not only when the view changes.
class raycastDetect : public forge::Component {
public:
    CastType casttype = CastType::EveryFrame;
    int LayerMask = -1;  // one bit per physics layer; all of them by default
    Debuging DebugRay = Debuging::none;
    float Distance = 0;
    std::vector<std::string> Targets;
    forge::EventList Onaction;
    forge::EventList OutAction;

    const forge::RaycastHit& LastHit() const { return hit; }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("casttype", casttype);
        v("LayerMask", LayerMask);
        v("DebugRay", DebugRay);
        v("Distance", Distance);
        v("Targets", Targets);
        v("Onaction", Onaction);
        v("OutAction", OutAction);
    }

private:
    void Cast();

    forge::RaycastHit hit;
};

}  // namespace game
