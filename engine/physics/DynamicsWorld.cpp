#include "engine/physics/DynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace forge {

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Done for each body in predictUnconstraintMotion, which the step calls next. Kinematic
    // bodies are among the non-static ones: a body changes kind only out of the world.
    kinematicStep = timeStep;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject()) {
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(kinematicStep);
            continue;
        }
        // A sleeping body stands still (Bullet zeroes its velocity when it falls asleep, and
        // whatever sets a velocity wakes it): damping leaves it as it is, and the pose predicted
        // here is read only for the bounds of awake bodies, and rewritten by the transform
        // integration of a body woken within the step before anything reads it.
        if (body->isStaticObject() || !body->isActive()) continue;
        body->applyGravity();
        // Velocities are integrated by the solver, as in the stock step.
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
    btDiscreteDynamicsWorld::updateActivationState(timeStep);
    // The last change of activation within a step: what is awake now stays so until the next.
    awake.clear();
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && !body->isStaticOrKinematicObject()) awake.push_back(body);
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
    // The stock walk only resets each body's hit fraction to 1, which nothing lowers without a
    // continuous-collision threshold; integrateTransforms resets it as well.
    releasePredictiveContacts();
}

}  // namespace forge
