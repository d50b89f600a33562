#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace wakeline {
namespace {

class Plain final : public Object {};

// Ids decide which objects later ones are: a freed slot is taken again, the last freed first,
// under a new generation, so that a run makes the same ids every time and no stale id names the
// newcomer.
TEST(ObjectRegistryTest, FreedSlotsAreTakenLastFreedFirstUnderANewGeneration) {
    const std::size_t liveBefore = ObjectRegistry::liveCount();
    std::vector<std::unique_ptr<Plain>> objects;
    for (int index = 0; index < 4; ++index) {
        objects.push_back(std::make_unique<Plain>());
    }
    std::vector<ObjectId> ids;
    for (const auto& object : objects) {
        ids.push_back(object->id());
        EXPECT_EQ(ObjectRegistry::find(object->id()), object.get());
    }
    EXPECT_EQ(ObjectRegistry::liveCount(), liveBefore + 4);

    objects[1].reset();
    objects[3].reset();
    EXPECT_EQ(ObjectRegistry::find(ids[1]), nullptr);
    EXPECT_EQ(ObjectRegistry::find(ids[3]), nullptr);
    EXPECT_EQ(ObjectRegistry::liveCount(), liveBefore + 2);

    const struct { std::size_t takesSlotOf; } cases[] = {{3}, {1}};
    for (const auto& expected : cases) {
        auto newcomer = std::make_unique<Plain>();
        const ObjectId old = ids[expected.takesSlotOf];
        EXPECT_EQ(newcomer->id().index, old.index);
        EXPECT_NE(newcomer->id().generation, old.generation);
        EXPECT_EQ(ObjectRegistry::find(old), nullptr);
        EXPECT_EQ(ObjectRegistry::find(newcomer->id()), newcomer.get());
        objects.push_back(std::move(newcomer));
    }
    EXPECT_EQ(ObjectRegistry::liveCount(), liveBefore + 4);
    // With no slot free, the table grows by one.
    auto grown = std::make_unique<Plain>();
    for (const ObjectId& id : ids) {
        EXPECT_NE(grown->id().index, id.index);
    }
    EXPECT_EQ(ObjectRegistry::find(grown->id()), grown.get());
    // Removing an id twice, or a stale one, changes nothing.
    ObjectRegistry::remove(ids[1]);
    EXPECT_EQ(ObjectRegistry::liveCount(), liveBefore + 5);
}

}  // namespace
}  // namespace wakeline
