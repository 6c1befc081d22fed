#include "game/services/CollisionDetect.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game {

void CollisionDetect::Fire(CollideType kind, const forge::GameObject* other, const forge::EventList& list) const {
    if (kind != colliderType || !other) return;
    // A call in the list may retag the other object; its tag is read afresh for each entry.
    // Destroys wait for the end of the frame, so the object outlives this walk.
    for (size_t i = 0; i < Target.size(); ++i)
        if (other->CompareTag(Target[i])) list.Invoke();
}

void CollisionDetect::OnCollisionEnter(forge::Collision& other) {
    Fire(CollideType::collision, other.gameObject.Get(), EnterAction);
}
void CollisionDetect::OnCollisionStay(forge::Collision& other) {
    Fire(CollideType::collision, other.gameObject.Get(), StayEvent);
}
void CollisionDetect::OnCollisionExit(forge::Collision& other) {
    Fire(CollideType::collision, other.gameObject.Get(), ExitEvent);
}
void CollisionDetect::OnTriggerEnter(forge::Collider& other) {
    Fire(CollideType::Trigger, &other.gameObject(), EnterAction);
}
void CollisionDetect::OnTriggerStay(forge::Collider& other) {
    Fire(CollideType::Trigger, &other.gameObject(), StayEvent);
}
void CollisionDetect::OnTriggerExit(forge::Collider& other) {
    Fire(CollideType::Trigger, &other.gameObject(), ExitEvent);
}

FORGE_COMPONENT(CollisionDetect);

}  // namespace game
