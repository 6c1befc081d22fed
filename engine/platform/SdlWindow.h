#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/Input.h"
#include "engine/platform/WindowOptions.h"

namespace forge {

class World;

// The desktop window: an SDL2 window with an OpenGL 3.3 core context, standing in for the
// phone's screen. It turns the mouse (or the first finger of a touch screen) into pointer
// events and keys into forge::Key, in drawable pixels with the origin bottom-left, and keeps
// the World's ScreenState equal to the drawable size.
class SdlWindow : public WindowBackend {
public:
    // Null and a one-line reason when there is no display, when SDL would only offer a window
    // nobody sees (its offscreen or dummy driver, unless SDL_VIDEODRIVER asked for it), or when
    // SDL/GL cannot make the window.
    static std::unique_ptr<SdlWindow> Create(World& world, const WindowOptions& options, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool IsHeadless() const override { return false; }
    // Drains SDL's queue. Listeners see every event first, in the order they were added; one
    // returning true consumes it, so it is not turned into game input (window resizes and the
    // close request are still applied). False once the window was asked to close.
    bool PollEvents(std::vector<InputEvent>& out) override;
    void Present() override;
    Vector2 DrawableSize() const override;
    bool CloseRequested() const override { return closeRequested; }
    bool HasGraphicsContext() const override { return context != nullptr; }
    void MakeContextCurrent() override { MakeCurrent(); }

    // Returns an id for RemoveEventListener.
    int AddEventListener(std::function<bool(const SDL_Event&)> listener);
    void RemoveEventListener(int id);

    SDL_Window* Handle() const { return window; }
    SDL_GLContext Context() const { return context; }
    void MakeCurrent() const;
    // Expires when the window is destroyed: helpers that outlive it (the UI's event hook) check
    // it before they touch the window.
    std::weak_ptr<const void> Lifetime() const { return lifetime; }
    // The drawable pixel (origin bottom-left) under a window point (origin top-left).
    Vector2 ToScreen(float windowX, float windowY) const;
    static std::optional<Key> KeyFromSdl(SDL_Keycode code);

private:
    SdlWindow(World& world, SDL_Window* window, SDL_GLContext context);
    void UpdateScreenState();
    // Game input for one event, if it is one.
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);

    struct Listener {
        int id;
        std::function<bool(const SDL_Event&)> handle;
    };
    World& world;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    bool closeRequested = false;
    std::optional<SDL_FingerID> activeFinger;  // the touch that acts as the pointer
    std::shared_ptr<const void> lifetime = std::make_shared<int>(0);
};

}  // namespace forge
