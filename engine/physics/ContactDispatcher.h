#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace forge {

// Bullet's dispatcher, minus the narrow phase between two solid shapes that cannot move each
// other (static, transform-moved or kinematic on both sides): they would yield no response and
// no contact the game hears of, and soldiers walking in formation would pay for it every step.
// Layer filtering stays in the broadphase (filter groups and masks), not here.
class ContactDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
};

}  // namespace forge
