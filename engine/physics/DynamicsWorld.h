#pragma once
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <vector>

namespace forge {

// Bullet's discrete world with the step's walks over the bodies cut to the ones the engine
// needs. With thousands of bodies a step is bound by memory, not arithmetic: each walk brings
// every body back into the cache, so walks are merged and walks that can do nothing skipped.
//   - Kinematic velocities, gravity and the unconstrained motion are done in one walk over the
//     moving bodies instead of three (one of them over every static object as well), and
//     sleeping bodies are passed over in it.
//   - No predictive contacts: no body is given a continuous-collision threshold.
//   - No motion states: poses are read back from the bodies by the physics world, which asks
//     for the bodies awake at the end of the step: they are noted by a walk right after
//     Bullet's own walk over every body's activation, while those bodies are still in cache.
// Every value the step reads comes out the same to the bit as in the stock world: no walk
// merged here reads another body's state, so the order of visits does not matter.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    void applyGravity() override {}
    void synchronizeMotionStates() override {}

    // The moving bodies awake at the end of the last step, in Bullet's order; emptied by
    // ForgetAwake before each step, so it never names a body removed since.
    const std::vector<btRigidBody*>& AwakeBodies() const { return awake; }
    void ForgetAwake() { awake.clear(); }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    btScalar kinematicStep = 0;  // the step length saveKinematicState was called with
    std::vector<btRigidBody*> awake;
};

}  // namespace forge
