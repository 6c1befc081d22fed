// Ray casts: layer masks, triggers, nearest first, misses, limits, and what a hit names.
#include <gtest/gtest.h>

#include "ContactJournal.h"

namespace physicstest {
namespace {

// Casts rays into a small fixed scene and checks which collider comes back, how far away it is,
// and the point and normal of the hit. The fixture builds a fresh world for each test and stacks
// objects at x = z = 0, so a ray straight down meets them in a known order and the layer mask
// decides which of them count. A table of cases drives that ray with different masks and lengths;
// the other tests cover misses, unlimited reach, lists of hits, origins inside a collider and
// changes made between steps.
constexpr int kFloor = 3, kPickups = 5, kWalls = 6;

// Seen from above at x = z = 0: a wall block (top at 6.5), a trigger pickup (top at 3.5) and
// the floor (top at 0.5), each on its own layer. A second floor tile stands away at x = 10.
class RaycastScene : public ::testing::Test {
protected:
    RaycastScene() : world(StepFrames()) {
        floor = &world.CreateGameObject("Floor");
        floor->SetLayer(kFloor);
        // Centred on the object, the box spans -3 to 3 in x and z and -0.5 to 0.5 in y; the
        // distances expected below rest on these faces.
        floor->AddComponent<BoxCollider>().SetSize({6, 1, 6});
        GameObject& tile = world.CreateGameObject("Tile");
        tile.SetLayer(kFloor);
        tile.transform().SetPosition({10, 0, 0});
        tile.AddComponent<BoxCollider>().SetSize({2, 1, 2});
        pickup = &world.CreateGameObject("Pickup");
        pickup->SetLayer(kPickups);
        pickup->transform().SetPosition({0, 3, 0});
        auto& s = pickup->AddComponent<SphereCollider>();
        s.SetIsTrigger(true);
        wall = &world.CreateGameObject("Wall");
        wall->SetLayer(kWalls);
        wall->transform().SetPosition({0, 6, 0});
        wall->AddComponent<BoxCollider>();
    }
    World world;
    // These point at objects created by the world, so a test must not use one once its object has
    // been destroyed.
    GameObject* floor = nullptr;
    GameObject* pickup = nullptr;
    GameObject* wall = nullptr;
};

// The distance runs from the ray's start at y = 10 to the top of the expected object, so the
// pickup's top at 3.5 gives 6.5. It is not read when a miss is expected.
struct DownCase {
    const char* name;
    LayerMask mask;
    float maxDistance;
    const char* expected;  // nullptr: a miss
    float distance;
};

class RaycastDown : public RaycastScene, public ::testing::WithParamInterface<DownCase> {};

TEST_P(RaycastDown, HitsTheNearestColliderOnTheMaskedLayers) {
    const DownCase& c = GetParam();
    RaycastHit hit;
    // The direction has length 2, yet the limit counts in world units: scaled by the direction,
    // the 9.4 of TooShort would reach 18.8 and hit the floor at 9.5.
    bool found = Physics::Raycast({0, 10, 0}, {0, -2, 0}, c.maxDistance, c.mask, hit);  // any length of direction
    ASSERT_EQ(found, c.expected != nullptr);
    EXPECT_EQ(Physics::Raycast({0, 10, 0}, {0, -1, 0}, c.maxDistance, c.mask), found);
    RaycastHit viaPointer;
    EXPECT_EQ(Physics::Raycast({0, 10, 0}, {0, -1, 0}, c.maxDistance, c.mask, &viaPointer), found);
    // Checked before the early return, so both ways of passing the hit must agree on a miss too.
    EXPECT_EQ(viaPointer.collider, hit.collider);
    if (!found) return;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_EQ(hit.transform.Get(), &hit.collider->transform());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// The limits 9.4 and 9.6 bracket the floor's 9.5. Each case's name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastDown,
    ::testing::Values(DownCase{"AllLayers", Physics::AllLayers, 100, "Wall", 3.5f},
                      DownCase{"TriggersAreHit", Physics::LayerBit(kPickups) | Physics::LayerBit(kFloor), 100, "Pickup", 6.5f},
                      DownCase{"FloorOnly", Physics::LayerBit(kFloor), 100, "Floor", 9.5f},
                      DownCase{"NoLayerOfTheScene", Physics::LayerBit(0) | Physics::LayerBit(31), 100, nullptr, 0},
                      DownCase{"TooShort", Physics::LayerBit(kFloor), 9.4f, nullptr, 0},
                      DownCase{"JustLongEnough", Physics::LayerBit(kFloor), 9.6f, "Floor", 9.5f},
                      DownCase{"EmptyMask", 0, 100, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastScene, MissesWhatIsNotOnTheRay) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, hit));    // up, into nothing
    // x = 5 lies between the floor, which ends at 3, and the tile, which starts at 9.
    EXPECT_FALSE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, hit));   // beside every collider
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, hit));    // no direction
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 0.0f, Physics::AllLayers, hit));
}

TEST_F(RaycastScene, WithoutALimitReachesAcrossTheWholeWorld) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1000, 0, 0}, {1, 0, 0}, hit, Physics::Infinity, Physics::LayerBit(kFloor)));
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");
    // The floor's near face is at x = -3, so the distance is 1000 - 3 = 997.
    EXPECT_NEAR(hit.distance, 997.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({1000, 0, 0}, {-1, 0, 0}, hit, Physics::Infinity, Physics::LayerBit(kFloor)));
    EXPECT_EQ(hit.collider->gameObject().name, "Tile");
    EXPECT_NEAR(hit.point.x, 11.0f, 1e-2f);
}

TEST_F(RaycastScene, RaycastAllListsEveryHitNearestFirst) {
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Wall");
    EXPECT_EQ(hits[1].collider->gameObject().name, "Pickup");
    EXPECT_EQ(hits[2].collider->gameObject().name, "Floor");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    // The wall at 3.5 is within the limit of 5, the pickup at 6.5 is not.
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 5.0f).size(), 1u);
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100, Physics::LayerBit(kFloor)).size(), 1u);
}

TEST_F(RaycastScene, AColliderAroundTheOriginIsNotHit) {
    RaycastHit hit;
    // The ray starts at the centre of the pickup's sphere, which the default mask would otherwise
    // let it hit.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");
}

TEST_F(RaycastScene, SeesCollidersEnabledAndMovedSinceTheLastStep) {
    RaycastHit hit;
    // Deactivating the wall takes effect with no step in between, unlike the move further down.
    wall->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Pickup");
    // An object moved by hand is seen where the last step left it, until the next step.
    pickup->transform().SetPosition({20, 3, 0});
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Pickup");
    world.StepFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");
    GameObject& fresh = world.CreateGameObject("Fresh");
    fresh.transform().SetPosition({0, 8, 0});
    fresh.AddComponent<SphereCollider>();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Fresh");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(RaycastScene, AKeptHitReadsNullOnceItsColliderIsDestroyed) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    world.Destroy(*wall);
    world.StepFrames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(hit.transform);
}

}  // namespace
}  // namespace physicstest
