#pragma once
#include <functional>

#include "engine/core/Input.h"

namespace forge {

// A window event Dear ImGui was just given, as far as the UI needs to know it to decide
// whether the game should see it too.
struct ImGuiWindowEvent {
    enum class Kind { Pointer, Keyboard, Other };
    Kind kind = Kind::Other;
    Key key = Key::None;  // the key of a keyboard event, when the game knows it
};

// The window side of the Dear ImGui layer: it feeds ImGui the window's size, time and raw
// input, while ImGuiLayer draws the lists with OpenGL. The platform module implements it for
// its window; headless layers have none and run frames of a given size.
class ImGuiPlatform {
public:
    // Asked after each window event ImGui saw: true keeps the event from the game's input.
    using Consume = std::function<bool(const ImGuiWindowEvent&)>;

    virtual ~ImGuiPlatform() = default;
    // Starts in the current ImGui context (and the window's GL context). False when it cannot.
    virtual bool Init(Consume consume) = 0;
    // Before ImGui::NewFrame: display size, framebuffer scale, time, pointer.
    virtual void NewFrame() = 0;
    // Undoes Init, in the same ImGui context.
    virtual void Shutdown() = 0;
    // The window's GL context still exists (GL objects can be deleted) and is made current.
    virtual bool MakeContextCurrent() = 0;
};

}  // namespace forge
