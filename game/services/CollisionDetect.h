#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/EventList.h"

namespace game {

enum class CollideType { collision = 0, Trigger = 1 };
FORGE_ENUM(CollideType, collision, Trigger)

// Hands contacts with tagged objects to event lists, so a level designer wires "when the
// player touches this, open the door" without code. Only contacts of the kind chosen in
// `colliderType` count; each listed tag the other object carries fires the list once (a tag
// listed twice fires it twice).
class CollisionDetect : public forge::Component {
public:
    CollideType colliderType = CollideType::collision;
    std::vector<std::string> Target;
    forge::EventList EnterAction;
    forge::EventList StayEvent;
    forge::EventList ExitEvent;

    void OnCollisionEnter(forge::Collision& other) override;
    void OnCollisionStay(forge::Collision& other) override;
    void OnCollisionExit(forge::Collision& other) override;
    void OnTriggerEnter(forge::Collider& other) override;
    void OnTriggerStay(forge::Collider& other) override;
    void OnTriggerExit(forge::Collider& other) override;

    template <class V>
    void Reflect(V& v) {
        v("colliderType", colliderType);
        v("Target", Target);
        v("EnterAction", EnterAction);
        v("StayEvent", StayEvent);
        v("ExitEvent", ExitEvent);
    }

private:
    void Fire(CollideType kind, const forge::GameObject* other, const forge::EventList& list) const;
};

}  // namespace game
