// Developer lines: kept for the frame they are drawn in, and drawn over the scene only while
// the developer overlay is open, with the part behind the camera cut away.
#include <imgui.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"

namespace uitest {
namespace {

constexpr ImU32 kMagenta = IM_COL32(255, 0, 255, 255);

class DebugLineDrawing : public UiWorld {
protected:
    DebugLineDrawing() {
        forge::GameObject& eye = world.CreateGameObject("MainCamera");
        eye.tag = "MainCamera";
        eye.AddComponent<forge::Camera>();  // at the origin, looking along +z
    }
    // The magenta vertices of one headless frame, in ImGui's top-left points.
    std::vector<ImVec2> Magenta() {
        std::vector<ImVec2> out;
        const ImDrawData* data = ui().DrawFrame();
        for (int l = 0; data && l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                if (v.col == kMagenta) out.push_back(v.pos);
        return out;
    }
    forge::UISystem& ui() { return world.GetSystem<forge::UISystem>(); }
};

TEST_F(DebugLineDrawing, LinesLastTheirFrameAndShowOnlyWithTheOverlay) {
    const forge::Color magenta{1, 0, 1, 1};
    forge::DebugLines::Draw({-1, 0, 5}, {1, 0, 5}, magenta);
    EXPECT_TRUE(Magenta().empty());  // the player never sees them

    ui().SetOverlayVisible(true);
    const std::vector<ImVec2> shown = Magenta();
    ASSERT_FALSE(shown.empty());
    // Level with the camera: across the middle of the screen. At depth 5 a 60-degree view on a
    // 9:16 screen is 3.25 units wide, so x = ±1 lands 138.6 pixels either side of the centre.
    float left = 1e9f, right = -1e9f;
    for (const ImVec2& p : shown) {
        EXPECT_NEAR(p.y, 400, 3);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_NEAR(left, 225 - 138.6f, 1.5f);
    EXPECT_NEAR(right, 225 + 138.6f, 1.5f);

    world.Step();  // the frame ends: the line is gone, kept only as the last frame's
    ASSERT_EQ(world.GetSystem<forge::DebugLines>().LastFrame().size(), 1u);
    EXPECT_TRUE(world.GetSystem<forge::DebugLines>().Current().empty());
    EXPECT_TRUE(Magenta().empty());
}

TEST_F(DebugLineDrawing, ThePartBehindTheCameraIsCutAway) {
    ui().SetOverlayVisible(true);
    forge::DebugLines::Draw({0, -1, -5}, {0, -1, -2}, {1, 0, 1, 1});  // wholly behind
    EXPECT_TRUE(Magenta().empty());
    forge::DebugLines::Draw({0, -1, -5}, {0, -1, 5}, {1, 0, 1, 1});  // from behind to ahead
    const std::vector<ImVec2> shown = Magenta();
    ASSERT_FALSE(shown.empty());
    // Cut at the near plane, the line runs from the bottom of the screen up towards the middle,
    // never mirrored into the upper half.
    for (const ImVec2& p : shown) EXPECT_GT(p.y, 400);
}

}  // namespace
}  // namespace uitest
