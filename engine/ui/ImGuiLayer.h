#pragma once
#include <unordered_map>

#include "engine/core/Math.h"

struct ImDrawData;
struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace forge {

class Texture;

// One Dear ImGui context on the shared DejaVu font atlas. Without a window it runs headless
// frames of a given size (the draw lists can be read, nothing is drawn); attached to the SDL
// window it uses the SDL2 and OpenGL 3 backends compiled into Debian's libimgui and draws into
// the current framebuffer.
class ImGuiLayer {
public:
    ImGuiLayer();
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Call with the window's GL context current. False (and nothing attached) on failure.
    bool AttachWindow(SDL_Window* window, void* glContext);
    bool HasWindow() const { return window != nullptr; }

    // Starts a frame: through the window's backends when attached, else a headless frame of
    // `screenPixels`. Widgets are drawn in screen pixels times PointsPerPixel().
    void BeginFrame(Vector2 screenPixels, float deltaTime);
    float PointsPerPixel() const { return pointsPerPixel; }
    // Ends the frame and returns its draw lists.
    ImDrawData* EndFrame();
    // Draws the frame's lists into the bound framebuffer (window only).
    void RenderToWindow(ImDrawData* data);

    // Feeds one SDL event to ImGui. True when ImGui wants that kind of event for itself (the
    // pointer over one of its windows, typing in one of its fields).
    bool ProcessEvent(const SDL_Event& event);
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    // A GL texture for a sprite, uploaded on first use (window only; 0 headless).
    void* TextureFor(const Texture& texture);

    ImGuiContext* Context() const { return context; }
    // Makes this context ImGui's current one (several Worlds may each have one).
    void MakeCurrent() const;

private:
    ImGuiContext* context = nullptr;
    SDL_Window* window = nullptr;
    float pointsPerPixel = 1;
    bool inFrame = false;
    std::unordered_map<const Texture*, unsigned int> textures;
};

}  // namespace forge
