/*
 * Checks that a camera's conversions between world points and screen pixels agree with each other,
 * with the field of view and with the World's screen size, and that Camera::main picks the right
 * camera. The parameterised tests build a World and one camera for each pose, send points through
 * the conversions and measure how far they land from where geometry puts them. No window is
 * opened, since the maths needs only the screen size held by the World. The last tests change
 * cameras and Worlds step by step, so each check there depends on the state left by the ones
 * before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace forge;

namespace {

// One camera set-up to test. The angles are in degrees, fov is the full vertical angle, and width
// and height are the screen in pixels, which also give the aspect ratio.
struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    int width, height;
};

// Portrait phone sizes, a landscape one, a narrow field and a wide one, and a view that looks
// back and down the way the game's three-quarter camera does.
const Pose kPoses[] = {
    {"origin", {0, 0, 0}, {0, 0, 0}, 60, 450, 800},
    {"three-quarter", {0, 9, -8}, {35, 0, 0}, 60, 1080, 1920},
    {"turned", {3, 2, 5}, {10, 130, 0}, 40, 800, 450},
    {"rolled", {-4, 1, 2}, {-20, 250, 15}, 90, 300, 300},
};

class CameraMaths : public ::testing::TestWithParam<Pose> {
protected:
    // The lambda runs at once because the screen size is passed to the World's constructor, before
    // SetUp is called. GetParam can already be used while members are initialised.
    World world{[] {
        WorldSettings s;
        s.screenWidth = GetParam().width;
        s.screenHeight = GetParam().height;
        return s;
    }()};
    Camera* camera = nullptr;
    void SetUp() override {
        GameObject& g = world.CreateGameObject("Camera");
        g.transform().SetPosition(GetParam().position);
        g.transform().SetRotation(FromEuler(GetParam().euler));
        camera = &g.AddComponent<Camera>();
        camera->fieldOfView = GetParam().fov;
    }
    // Points spread through the view: in front at several depths and off to the sides.
    std::vector<Vector3> PointsInView() const {
        // Gives 4 * 3 * 3 = 36 points. Sideways offsets grow with depth, so a column keeps its
        // angle: -0.4 is 8 units left at depth 20. At 60 degrees and 450 by 800 half the width is
        // only tan 30 * 450 / 800 = 0.32 per unit of depth, so that column lies past the left
        // edge, where the maths must hold too.
        std::vector<Vector3> pts;
        const Transform& t = camera->transform();
        for (float depth : {0.5f, 3.0f, 20.0f, 150.0f})
            for (float sx : {-0.4f, 0.0f, 0.3f})
                for (float sy : {-0.3f, 0.0f, 0.25f})
                    pts.push_back(t.position() + t.forward() * depth + t.right() * (sx * depth) + t.up() * (sy * depth));
        return pts;
    }
};

TEST_P(CameraMaths, WorldToScreenAndBackIsTheSamePoint) {
    for (const Vector3& p : PointsInView()) {
        Vector3 s = camera->WorldToScreenPoint(p);
        Vector3 back = camera->ScreenToWorldPoint(s);
        // s.z is the depth, and float error grows with it: the allowance is 0.001 up to depth 1
        // and 0.15 at depth 150.
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f * std::max(1.0f, s.z)) << "screen " << s.x << "," << s.y;
    }
}

TEST_P(CameraMaths, RayThroughTheScreenPointPassesThroughTheWorldPoint) {
    for (const Vector3& p : PointsInView()) {
        Vector3 s = camera->WorldToScreenPoint(p);
        Ray ray = camera->ScreenPointToRay(Vector2(s.x, s.y));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The dot product gives the distance along the ray to the point nearest p, which holds
        // only for a unit direction, hence the length check first. What remains between that point
        // and p is how far the ray misses.
        float along = glm::dot(p - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::distance(ray.GetPoint(along), p), 0.0f, 2e-3f * std::max(1.0f, along));
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()),
                    camera->nearClipPlane, 1e-4f);
    }
}

TEST_P(CameraMaths, ScreenEdgesMatchTheFieldOfView) {
    const Transform& t = camera->transform();
    const float depth = 10;
    // At 60 degrees this is 10 * tan 30 = 5.77, and a 450 by 800 screen then has a half width of
    // 3.25. A point at both limits must land exactly on the top right corner.
    float halfHeight = depth * std::tan(glm::radians(GetParam().fov) / 2);
    float halfWidth = halfHeight * GetParam().width / GetParam().height;
    Vector3 centre = camera->WorldToScreenPoint(t.position() + t.forward() * depth);
    EXPECT_NEAR(centre.x, GetParam().width / 2.0f, 1e-2f);
    EXPECT_NEAR(centre.y, GetParam().height / 2.0f, 1e-2f);
    EXPECT_NEAR(centre.z, depth, 1e-4f);
    Vector3 topRight = camera->WorldToScreenPoint(t.position() + t.forward() * depth + t.up() * halfHeight +
                                                  t.right() * halfWidth);
    EXPECT_NEAR(topRight.x, GetParam().width, 0.05f);
    EXPECT_NEAR(topRight.y, GetParam().height, 0.05f);
}

TEST_P(CameraMaths, PointsBehindTheCameraHaveNegativeDepthAndStillRoundTrip) {
    const Transform& t = camera->transform();
    for (Vector3 p : {t.position() - t.forward() * 5.0f + t.right() * 1.0f,
                      t.position() - t.forward() * 0.7f - t.up() * 2.0f}) {
        // The sign of the depth is kept in z, which is what lets ScreenToWorldPoint undo the
        // mirroring.
        Vector3 s = camera->WorldToScreenPoint(p);
        EXPECT_LT(s.z, 0.0f);
        EXPECT_NEAR(glm::distance(camera->ScreenToWorldPoint(s), p), 0.0f, 1e-3f);
    }
    // Behind and to the right shows up mirrored, left of centre, as the projection gives it.
    Vector3 s = camera->WorldToScreenPoint(t.position() - t.forward() * 5.0f + t.right() * 1.0f);
    // For the 300 by 300 pose with a 90 degree field, x is 150 + 150 * (1 / -5) = 120, left of 150
    // although the point is to the right.
    EXPECT_LT(s.x, GetParam().width / 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraMaths, ::testing::ValuesIn(kPoses),
                         [](const auto& info) {
                             // Test names may not contain a hyphen, so "three-quarter" becomes
                             // "three_quarter".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(CameraScreen, FollowsTheWorldScreenSizeWhenItChanges) {
    World world;
    Camera& cam = world.CreateGameObject("Camera").AddComponent<Camera>();
    Vector3 p{1, 1, 10};
    Vector3 before = cam.WorldToScreenPoint(p);
    // Twice the default 450 by 800. The aspect ratio stays the same, so both coordinates simply
    // double, provided the camera reads the size anew at each call.
    world.screen().width = 900;
    world.screen().height = 1600;
    Vector3 after = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(after.x, before.x * 2, 1e-2f);
    EXPECT_NEAR(after.y, before.y * 2, 1e-2f);
}

TEST(CameraMain, PrefersTheEnabledMainCameraTagThenTheFirstEnabledCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = world.CreateGameObject("A").AddComponent<Camera>();
    GameObject& bObject = world.CreateGameObject("B");
    Camera& second = bObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);

    bObject.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &second);

    // Switching off the component and, further down, deactivating its object are separate ways of
    // ruling a camera out; the tag must not override either.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    second.SetEnabled(true);
    bObject.SetActive(false);
    EXPECT_EQ(Camera::main(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Made active again first, so that only the destruction can explain the null below; the other
    // camera is still disabled.
    bObject.SetActive(true);
    world.Destroy(bObject);
    world.Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMain, IsPerWorld) {
    auto a = std::make_unique<World>();
    Camera& cam = a->CreateGameObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    // From here cam refers to a destroyed camera and must not be used. The next World must not be
    // offered it.
    a.reset();
    World b;
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
