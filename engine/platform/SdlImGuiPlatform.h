#pragma once
#include <memory>

#include "engine/ui/ImGuiPlatform.h"

struct ImGuiContext;
union SDL_Event;

namespace forge {

class SdlWindow;

// The SDL side of the Dear ImGui layer: Debian libimgui's SDL2 backend on an SdlWindow. It
// hooks the window's event stream, hands every event to ImGui in the layer's own context, and
// lets the UI keep pointer and key events from the game while ImGui wants them. It may outlive
// the window (a World whose window was replaced): then it does nothing.
class SdlImGuiPlatform : public ImGuiPlatform {
public:
    explicit SdlImGuiPlatform(SdlWindow& window);
    ~SdlImGuiPlatform() override;
    SdlImGuiPlatform(const SdlImGuiPlatform&) = delete;
    SdlImGuiPlatform& operator=(const SdlImGuiPlatform&) = delete;

    bool Init(Consume consume) override;
    void NewFrame() override;
    void Shutdown() override;
    bool MakeContextCurrent() override;

    // What kind of event this is for the UI's decision (pointer, keyboard, other).
    static ImGuiWindowEvent Classify(const SDL_Event& event);

private:
    bool WindowAlive() const { return !lifetime.expired(); }
    bool OnEvent(const SDL_Event& event);

    SdlWindow* window;
    std::weak_ptr<const void> lifetime;
    ImGuiContext* context = nullptr;
    Consume consume;
    int listenerId = 0;
    bool started = false;
};

}  // namespace forge
