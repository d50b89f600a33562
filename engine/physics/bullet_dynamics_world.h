#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <vector>

namespace wakeline {

// Bullet's world, stepped walking only the objects that can move. Bullet walks every object in
// the world several times a step (bounds, kinematic velocities, islands), though static ones
// never take part there: a level has a hundred statics beside a handful of bodies. Here those
// walks visit the dynamic and kinematic objects alone, in the world's own order, so every result
// is the same bit for bit. This holds while an object changes between static and moving only out
// of the world, as our bodies do (they leave, are rebuilt and join again).
class BulletDynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    BulletDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                        btConstraintSolver* solver, btCollisionConfiguration* configuration);
    ~BulletDynamicsWorld() override;
    BulletDynamicsWorld(const BulletDynamicsWorld&) = delete;
    BulletDynamicsWorld& operator=(const BulletDynamicsWorld&) = delete;

    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void updateAabbs() override;

  protected:
    void saveKinematicState(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;

  private:
    // Island tags for the moving objects only; static ones keep the tag that marks them as
    // outside every island from when they joined.
    class MovingIslands final : public btSimulationIslandManager {
      public:
        explicit MovingIslands(const std::vector<btRigidBody*>& moving) : moving_(moving) {}
        void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
        void storeIslandActivationState(btCollisionWorld* world) override;

      private:
        const std::vector<btRigidBody*>& moving_;
    };

    // The dynamic and kinematic objects in the world's order, renewed at each step.
    void sortMoving();
    void markStatic(btRigidBody& body);

    std::vector<btRigidBody*> moving_;
    bool stepping_ = false;
    MovingIslands islands_{moving_};
};

}  // namespace wakeline
