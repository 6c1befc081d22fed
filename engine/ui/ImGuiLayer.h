#pragma once
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/ui/ImGuiPlatform.h"

struct ImDrawData;
struct ImGuiContext;

namespace forge {

class Texture;

// One Dear ImGui context on the shared font atlas. Without a window it runs headless frames of
// a given size (the draw lists can be read, nothing is drawn); attached to a window it takes
// input and size from the window's ImGuiPlatform and draws into the current framebuffer with
// the OpenGL 3 backend compiled into Debian's libimgui.
class ImGuiLayer {
public:
    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Call with the window's GL context current. False (and nothing attached) on failure.
    // `consume` decides, for each window event ImGui saw, whether the game loses it.
    bool AttachWindow(std::unique_ptr<ImGuiPlatform> platform, ImGuiPlatform::Consume consume);
    bool HasWindow() const { return platform != nullptr; }

    // Starts a frame: through the window's backends when attached, else a headless frame of
    // `screenPixels`. Widgets are drawn in screen pixels times PointsPerPixel().
    void BeginFrame(Vector2 screenPixels, float deltaTime);
    float PointsPerPixel() const { return pointsPerPixel; }
    // Ends the frame and returns its draw lists.
    ImDrawData* EndFrame();
    // Draws the frame's lists into the bound framebuffer (window only).
    void RenderToWindow(ImDrawData* data);

    // ImGui wants the pointer (it is over one of its windows) or the keyboard (typing in one of
    // its fields) for itself.
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    // A GL texture for a sprite, uploaded on first use (window only; 0 headless).
    void* TextureFor(const Texture& texture);

    ImGuiContext* Context() const { return context; }
    // Makes this context ImGui's current one (several Worlds may each have one).
    void MakeCurrent() const;

private:
    ImGuiContext* context = nullptr;
    std::unique_ptr<ImGuiPlatform> platform;
    float pointsPerPixel = 1;
    bool inFrame = false;
    std::unordered_map<const Texture*, unsigned int> textures;
};

}  // namespace forge
