#include "engine/physics/ContactDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace forge {

bool ContactDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!btCollisionDispatcher::needsCollision(body0, body1)) return false;
    bool solidPair = body0->hasContactResponse() && body1->hasContactResponse();
    return !(solidPair && body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject());
}

}  // namespace forge
