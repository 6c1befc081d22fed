// The outline of the camera's view on the ground: corner markers, hidden markers for corners
// that see the sky, the closing fifth point, and corners that follow a turned screen.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/services/CameraZoonSystem.h"

namespace {

class CameraOutline : public ::testing::Test {
protected:
    CameraOutline() {
        forge::GameObject& ground = world.CreateGameObject("Ground");
        // The box is one unit high and centred at -0.5, which puts its upper face at y = 0, the
        // height the markers are expected at.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<forge::BoxCollider>().SetSize({400, 1, 400});
        camera = &world.CreateGameObject("MainCamera");
        camera->tag = "MainCamera";
        camera->AddComponent<forge::Camera>();
        // From ten units up and looking straight down, all four corner rays land well inside the
        // 400-unit ground.
        Look(10, 90);

        forge::GameObject& outline = world.CreateGameObject("Outline");
        // Kept inactive until the markers and the line are wired, so the component is not enabled
        // half set up.
        outline.SetActive(false);
        line = &outline.AddComponent<forge::LineRenderer>();
        // Four corners plus a fifth point that repeats the first and closes the outline.
        line->SetPositionCount(5);
        zoon = &outline.AddComponent<game::CameraZoonSystem>();
        for (int i = 0; i < 4; ++i) {
            markers[i] = &world.CreateGameObject("Corner" + std::to_string(i));
            zoon->Points.emplace_back(markers[i]);
        }
        zoon->render = forge::Ref<forge::LineRenderer>(line);
        outline.SetActive(true);
    }
    // Pitch is in degrees about x: 0 looks level along +z, 90 straight down.
    void Look(float height, float pitch) {
        camera->transform().SetPosition({0, height, 0});
        camera->transform().SetEulerAngles({pitch, 0, 0});
    }

    forge::World world;
    forge::GameObject* camera = nullptr;
    forge::LineRenderer* line = nullptr;
    game::CameraZoonSystem* zoon = nullptr;
    forge::GameObject* markers[4] = {};
};

TEST_F(CameraOutline, AViewWhollyOverTheGroundShowsFourMarkersAndAClosedOutline) {
    world.Step();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(markers[i]->activeSelf()) << i;
        EXPECT_NEAR(markers[i]->transform().position().y, 0, 1e-3f) << i;
        // Compared exactly: the line point and its marker must be the same hit point, not two
        // separately computed ones.
        EXPECT_EQ(line->GetPosition(i), markers[i]->transform().position()) << i;
    }
    EXPECT_EQ(line->GetPosition(4), line->GetPosition(0));
    // Looking straight down with +z at the top of the screen: corners go round anticlockwise
    // seen from above, starting bottom left.
    const forge::Vector3 bl = line->GetPosition(0), br = line->GetPosition(1), tr = line->GetPosition(2),
                         tl = line->GetPosition(3);
    EXPECT_LT(bl.x, br.x);
    EXPECT_LT(br.z, tr.z);
    EXPECT_GT(tr.x, tl.x);
    EXPECT_NEAR(bl.z, br.z, 1e-3f);
    EXPECT_NEAR(tl.z, tr.z, 1e-3f);
}

TEST_F(CameraOutline, CornersThatSeeTheSkyHideTheirMarkersAndKeepTheirLastPoints) {
    world.Step();
    // These come from the first step, when all corners hit the ground; without that step there
    // would be no last points to keep.
    const forge::Vector3 lastTopRight = line->GetPosition(2), lastTopLeft = line->GetPosition(3);
    // With half the view, 30 degrees, on either side of a 20-degree pitch, the top edge points 10
    // degrees above the horizon and the bottom edge 50 below it. The lower corners therefore still
    // hit, at about z = 5 / tan 50 = 4.2.
    Look(5, 20);  // the upper edge of a 60-degree view now points above the horizon
    world.Step();
    EXPECT_TRUE(markers[0]->activeSelf());
    EXPECT_TRUE(markers[1]->activeSelf());
    EXPECT_FALSE(markers[2]->activeSelf());
    EXPECT_FALSE(markers[3]->activeSelf());
    EXPECT_EQ(line->GetPosition(2), lastTopRight);
    EXPECT_EQ(line->GetPosition(3), lastTopLeft);
    EXPECT_EQ(line->GetPosition(4), line->GetPosition(0));
    EXPECT_GT(line->GetPosition(0).z, 0);  // the bottom corners moved ahead with the tilt

    // Back over the ground, the hidden markers must reappear by themselves, so hiding is decided
    // anew on each step.
    Look(10, 90);
    world.Step();
    EXPECT_TRUE(markers[2]->activeSelf());
    EXPECT_TRUE(markers[3]->activeSelf());
}

TEST_F(CameraOutline, CornersFollowTheScreenWhenItTurns) {
    world.Step();
    const float portraitWidth = line->GetPosition(1).x - line->GetPosition(0).x;
    const float portraitDepth = line->GetPosition(2).z - line->GetPosition(1).z;
    EXPECT_LT(portraitWidth, portraitDepth);
    EXPECT_EQ(zoon->ScreenPoses[2], forge::Vector2(450, 800));

    // Width and height swap while the world is running, so the corner positions must be read from
    // the screen again and not kept from the first step. From height 10 the visible depth stays
    // about 11.5 while the width grows from about 6.5 to 20.5.
    world.screen().width = 800;
    world.screen().height = 450;
    world.Step();
    EXPECT_EQ(zoon->ScreenPoses[1], forge::Vector2(800, 0));
    EXPECT_EQ(zoon->ScreenPoses[3], forge::Vector2(0, 450));
    const float landscapeWidth = line->GetPosition(1).x - line->GetPosition(0).x;
    const float landscapeDepth = line->GetPosition(2).z - line->GetPosition(1).z;
    EXPECT_GT(landscapeWidth, landscapeDepth);
}

// The markers start out active, so the component has to switch them off itself. The second step
// gives it a full frame after the ground was destroyed.
TEST_F(CameraOutline, NoMarkerIsShownWithoutAnythingToHit) {
    world.Destroy(*world.Find("Ground"));
    world.Step();
    world.Step();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(markers[i]->activeSelf()) << i;
}

}  // namespace
