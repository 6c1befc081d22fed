/*
 * Connects one ImGui context to one window's SDL events. Init remembers the current context and
 * adds a listener to the window; from then on an event goes to ImGui in that context and then to
 * the consume function, whose answer tells the window whether to keep it from the game. A weak
 * pointer to the window's lifetime is checked before the raw window pointer is used.
 */
#include "engine/platform/SdlImGuiPlatform.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/platform/SdlWindow.h"

namespace forge {

SdlImGuiPlatform::SdlImGuiPlatform(SdlWindow& w) : window(&w), lifetime(w.Lifetime()) {}

SdlImGuiPlatform::~SdlImGuiPlatform() { Shutdown(); }

bool SdlImGuiPlatform::Init(Consume decide) {
    if (started || !WindowAlive()) return started;
    // The layer's context must be current when Init is called; without one Init fails and no
    // listener is added.
    context = ImGui::GetCurrentContext();
    if (!context || !ImGui_ImplSDL2_InitForOpenGL(window->Handle(), window->Context())) return false;
    consume = std::move(decide);
    listenerId = window->AddEventListener([this](const SDL_Event& e) { return OnEvent(e); });
    started = true;
    return true;
}

void SdlImGuiPlatform::NewFrame() {
    if (started && WindowAlive()) ImGui_ImplSDL2_NewFrame();
}

void SdlImGuiPlatform::Shutdown() {
    if (!started) return;
    // Cleared before the window check, so a later call, such as the destructor's, returns at once.
    started = false;
    if (!WindowAlive()) return;
    window->RemoveEventListener(listenerId);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The backend shuts down whichever context is current, and that may be another World's by now.
    ImGui::SetCurrentContext(context);
    ImGui_ImplSDL2_Shutdown();
    ImGui::SetCurrentContext(previous);
}

bool SdlImGuiPlatform::MakeContextCurrent() {
    if (!WindowAlive() || !window->HasGraphicsContext()) return false;
    window->MakeCurrent();
    return true;
}

ImGuiWindowEvent SdlImGuiPlatform::Classify(const SDL_Event& event) {
    using Kind = ImGuiWindowEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return {Kind::Pointer, Key::None};
        case SDL_KEYDOWN:
        // A key the engine does not map still counts as keyboard input, with Key::None.
        case SDL_KEYUP: return {Kind::Keyboard, SdlWindow::KeyFromSdl(event.key.keysym.sym).value_or(Key::None)};
        case SDL_TEXTINPUT: return {Kind::Keyboard, Key::None};
        default: return {Kind::Other, Key::None};
    }
}

bool SdlImGuiPlatform::OnEvent(const SDL_Event& event) {
    // Several Worlds may each have a layer; this event belongs to this one's context.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImGui_ImplSDL2_ProcessEvent(&event);
    bool consumed = consume && consume(Classify(event));
    ImGui::SetCurrentContext(previous);
    return consumed;
}

}  // namespace forge
