// The developer overlay's navmesh switch, in a headless ImGui frame: outlines are drawn on the
// background layer, where the camera sees the navmesh, and the scene itself is left alone.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/World.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/ImGuiLayer.h"

using namespace forge;

namespace {

// Runs one complete ImGui frame around the overlay and returns how many vertices it left on the
// background layer. The test calls it with the navmesh switch off, on and off again, and compares
// the counts, so whatever else is drawn there cancels out.
int BackgroundVertices(World& world, ImGuiLayer& layer, DevOverlay& overlay) {
    layer.BeginFrame({static_cast<float>(world.screen().width), static_cast<float>(world.screen().height)}, 1 / 60.0f);
    overlay.Draw(world);
    const int vertices = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
    layer.EndFrame();
    return vertices;
}

TEST(DevOverlayNav, TheSwitchDrawsTheNavmeshOutlinesAndLeavesTheSceneAlone) {
    World world;
    GameObject& cam = world.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    // From 20 up, a pitch of 55 degrees meets the ground about 14 ahead, near z = 2, so the camera
    // looks at the floor.
    cam.transform().SetPosition({0, 20, -12});
    cam.transform().SetRotation(FromEuler({55, 0, 0}));
    cam.AddComponent<Camera>();
    GameObject& floor = world.CreateGameObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    floor.AddComponent<NavMeshGeometry>();
    world.Step();
    NavSystem& nav = world.GetSystem<NavSystem>();
    ASSERT_TRUE(nav.HasNavMesh());

    ImGuiLayer layer;
    DevOverlay overlay;
    const int without = BackgroundVertices(world, layer, overlay);
    // Taken before the switch is turned on, so the comparison covers the switch itself as well as
    // the drawing.
    const uint64_t hash = world.StateHash();
    const size_t objects = world.ObjectCount();
    nav.SetShowNavMesh(true);
    const int with = BackgroundVertices(world, layer, overlay);
    // DebugEdges holds two points per edge: 10 points are 5 edges and at least 20 more vertices.
    EXPECT_GE(with - without, 4 * static_cast<int>(nav.DebugEdges().size() / 2));  // a quad per edge
    EXPECT_EQ(world.StateHash(), hash);
    EXPECT_EQ(world.ObjectCount(), objects);

    nav.SetShowNavMesh(false);
    EXPECT_EQ(BackgroundVertices(world, layer, overlay), without);
}

}  // namespace
