#include "engine/ui/ImGuiLayer.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"

namespace forge {

ImGuiLayer::ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext(FontLibrary::Get().Atlas());
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the overlay's window layout is not worth a file in the working folder
    io.LogFilename = nullptr;
    io.FontDefault = FontLibrary::Get().OverlayFont();
    // Large screens of outlined text pass 64K vertices: let ImGui start new draw commands with
    // a vertex offset instead of overflowing 16-bit indices (the GL backend supports it; the
    // headless frames only hand the lists to readers).
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 3;
    style.Alpha = 0.96f;
    if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiLayer::~ImGuiLayer() {
    MakeCurrent();
    if (inFrame) ImGui::EndFrame();
    if (window) {
        // GL objects can only go while a context is current; at teardown without one the
        // driver frees them with the context.
        if (SDL_GL_GetCurrentContext()) {
            for (auto& [texture, id] : textures) glDeleteTextures(1, &id);
            ImGui_ImplOpenGL3_Shutdown();
        }
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context);
}

void ImGuiLayer::MakeCurrent() const { ImGui::SetCurrentContext(context); }

bool ImGuiLayer::AttachWindow(SDL_Window* sdlWindow, void* glContext) {
    if (window || !sdlWindow) return window != nullptr;
    MakeCurrent();
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, glContext)) return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    window = sdlWindow;
    return true;
}

void ImGuiLayer::BeginFrame(Vector2 screenPixels, float deltaTime) {
    MakeCurrent();
    if (inFrame) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (window) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        pointsPerPixel = screenPixels.x > 0 ? io.DisplaySize.x / screenPixels.x : 1.0f;
    } else {
        io.DisplaySize = ImVec2(std::max(screenPixels.x, 1.0f), std::max(screenPixels.y, 1.0f));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        pointsPerPixel = 1;
    }
    io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    ImGui::NewFrame();
    inFrame = true;
}

ImDrawData* ImGuiLayer::EndFrame() {
    MakeCurrent();
    if (!inFrame) return nullptr;
    inFrame = false;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void ImGuiLayer::RenderToWindow(ImDrawData* data) {
    if (!window || !data) return;
    MakeCurrent();
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (!window) return false;
    MakeCurrent();
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return WantsMouse();
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return WantsKeyboard();
        default: return false;
    }
}

bool ImGuiLayer::WantsMouse() const {
    MakeCurrent();
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
    MakeCurrent();
    return ImGui::GetIO().WantCaptureKeyboard;
}

void* ImGuiLayer::TextureFor(const Texture& texture) {
    if (!window || texture.width <= 0 || texture.height <= 0) return nullptr;
    auto it = textures.find(&texture);
    if (it == textures.end()) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        it = textures.emplace(&texture, id).first;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(it->second));
}

}  // namespace forge
