/*
 * Tells Bullet which object pairs go on to contact testing and which touching pairs the solver may
 * push apart, the latter from body kinds read through each object's tag.
 */
#include "engine/physics/bullet_filtering_dispatcher.h"

#include "engine/physics/bullet_body.h"
#include "engine/physics/bullet_collision_tag.h"

namespace wakeline {

bool BulletFilteringDispatcher::needsCollision(const btCollisionObject* a,
                                               const btCollisionObject* b) {
    // checkCollideWith is false for two bodies joined without collision between them.
    return mayObjectsCollide(*a, *b) && a->checkCollideWith(b) && b->checkCollideWith(a);
}

bool BulletFilteringDispatcher::needsResponse(const btCollisionObject* a,
                                              const btCollisionObject* b) {
    // Asks the body rather than the object's flags, since a dynamic body's mesh shape is carried
    // by an object flagged kinematic.
    bool eitherDynamic =
        tagOf(*a).body->kind() == BodyKind::Dynamic || tagOf(*b).body->kind() == BodyKind::Dynamic;
    return eitherDynamic && a->hasContactResponse() && b->hasContactResponse();
}

}  // namespace wakeline
