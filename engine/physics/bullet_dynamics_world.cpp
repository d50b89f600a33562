#include "engine/physics/bullet_dynamics_world.h"

#include <algorithm>
#include <cassert>

namespace wakeline {

BulletDynamicsWorld::BulletDynamicsWorld(btDispatcher* dispatcher,
                                         btBroadphaseInterface* broadphase,
                                         btConstraintSolver* solver,
                                         btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Bullet made its own manager with its aligned allocator: given back the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
}

BulletDynamicsWorld::~BulletDynamicsWorld() = default;

int BulletDynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps,
                                        btScalar fixedTimeStep) {
    sortMoving();
    stepping_ = true;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    stepping_ = false;
    // Objects may leave before the next step: nothing is kept that could point at them.
    moving_.clear();
    return steps;
}

void BulletDynamicsWorld::addRigidBody(btRigidBody* body) {
    markStatic(*body);
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void BulletDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    markStatic(*body);
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void BulletDynamicsWorld::markStatic(btRigidBody& body) {
    // What Bullet's own walk gives a static object at every step, given once.
    if (body.isStaticObject()) {
        body.setIslandTag(-1);
        body.setCompanionId(-2);
        body.setHitFraction(1);
    }
}

void BulletDynamicsWorld::sortMoving() {
    moving_.clear();
    for (int index = 0; index < m_nonStaticRigidBodies.size(); ++index) {
        moving_.push_back(m_nonStaticRigidBodies[index]);
    }
    std::sort(moving_.begin(), moving_.end(), [](const btRigidBody* a, const btRigidBody* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
#ifndef NDEBUG
    int movingObjects = 0;
    for (int index = 0; index < m_collisionObjects.size(); ++index) {
        const btCollisionObject& object = *m_collisionObjects[index];
        if (object.isStaticObject()) {
            assert(!object.isActive() && !object.isKinematicObject() &&
                   object.getIslandTag() == -1 &&
                   "a static object in the world stays asleep, outside every island, and is "
                   "never kinematic too");
        } else {
            ++movingObjects;
        }
    }
    assert(movingObjects == static_cast<int>(moving_.size()) &&
           "an object turned from static to moving while in the world");
#endif
}

void BulletDynamicsWorld::updateAabbs() {
    // Outside a step (or when asked to renew every object) as Bullet does it.
    if (m_forceUpdateAllAabbs || !stepping_) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // Static objects never count as active: they were left out of Bullet's walk too.
    for (btRigidBody* body : moving_) {
        if (body->isActive()) {
            updateSingleAabb(body);
        }
    }
}

void BulletDynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (btRigidBody* body : moving_) {
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
            body->saveKinematicState(timeStep);
        }
    }
}

void BulletDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Predictive contacts come only from continuous collision, which no body here asks for: then
    // all Bullet's pass leaves behind is every hit fraction back at 1.
    const bool continuous =
        getDispatchInfo().m_useContinuous &&
        std::any_of(moving_.begin(), moving_.end(), [](const btRigidBody* body) {
            return body->getCcdSquareMotionThreshold() != 0;
        });
    if (continuous) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    for (btRigidBody* body : moving_) {
        body->setHitFraction(1);
    }
}

void BulletDynamicsWorld::MovingIslands::updateActivationState(btCollisionWorld* world,
                                                               btDispatcher* dispatcher) {
    int index = 0;
    for (btRigidBody* body : moving_) {
        if (!body->isStaticOrKinematicObject()) {
            body->setIslandTag(index++);
        }
        body->setCompanionId(-1);
        body->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void BulletDynamicsWorld::MovingIslands::storeIslandActivationState(btCollisionWorld* /*world*/) {
    int index = 0;
    for (btRigidBody* body : moving_) {
        if (!body->isStaticOrKinematicObject()) {
            body->setIslandTag(getUnionFind().find(index));
            // Where the object sits in the world's array, as Bullet's islands look it up there.
            getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
            body->setCompanionId(-1);
            ++index;
        } else {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        }
    }
}

}  // namespace wakeline
