/*
 * Owns one ImGui context and takes it through its frames: BeginFrame opens one, EndFrame turns it
 * into draw lists, and RenderToWindow draws them when a window is attached. ImGui works on a
 * global current context, so the methods that use it select this layer's own first. A non-null
 * platform means both window backends are running, and it decides between window and headless
 * behaviour.
 */
#include "engine/ui/ImGuiLayer.h"

#include <algorithm>
#include <cstdint>

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"

namespace forge {

ImGuiLayer::ImGuiLayer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // Acquire is paired with Release in the destructor; while the layer is counted, FontLibrary
    // refuses to swap faces, so the atlas and its fonts stay valid.
    context = ImGui::CreateContext(FontLibrary::Get().Acquire());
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
    // Creating a layer while another is in use leaves that other one current.
    if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiLayer::~ImGuiLayer() {
    MakeCurrent();
    if (inFrame) ImGui::EndFrame();
    if (platform) {
        // GL objects can only go while their context exists; once the window took it along the
        // driver freed them with it.
        if (platform->MakeContextCurrent()) {
            // The cached textures are deleted here because the backend does not know them; both
            // steps need the window's GL context.
            for (auto& [texture, id] : textures) glDeleteTextures(1, &id);
            ImGui_ImplOpenGL3_Shutdown();
        }
        platform->Shutdown();
    }
    // The backends keep their state in the ImGui context, so it goes after their shutdown, and the
    // atlas is released only once no context reads it.
    ImGui::DestroyContext(context);
    FontLibrary::Get().Release();
}

void ImGuiLayer::MakeCurrent() const { ImGui::SetCurrentContext(context); }

bool ImGuiLayer::AttachWindow(std::unique_ptr<ImGuiPlatform> windowSide, ImGuiPlatform::Consume consume) {
    // A layer keeps its first window: a further call changes nothing and returns true, while a
    // null platform on a headless layer returns false.
    if (platform || !windowSide) return platform != nullptr;
    MakeCurrent();
    if (!windowSide->Init(std::move(consume))) return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        windowSide->Shutdown();
        return false;
    }
    // Stored only after both backends started, so a failed attempt leaves the layer headless.
    platform = std::move(windowSide);
    return true;
}

void ImGuiLayer::BeginFrame(Vector2 screenPixels, float deltaTime) {
    MakeCurrent();
    // A frame that was never ended is closed without being rendered, so NewFrame does not meet an
    // open one.
    if (inFrame) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (platform) {
        ImGui_ImplOpenGL3_NewFrame();
        platform->NewFrame();
        // Read after the platform's NewFrame, so the size belongs to this frame. A display 800
        // points wide on 1600 pixels gives 0.5.
        pointsPerPixel = screenPixels.x > 0 ? io.DisplaySize.x / screenPixels.x : 1.0f;
    } else {
        io.DisplaySize = ImVec2(std::max(screenPixels.x, 1.0f), std::max(screenPixels.y, 1.0f));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        pointsPerPixel = 1;
    }
    // ImGui needs a positive time step; a paused or first frame with 0 counts as 1/60 s.
    io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    ImGui::NewFrame();
    inFrame = true;
}

// The draw data belongs to the ImGui context and holds until its next NewFrame. Without an open
// frame the result is null, which RenderToWindow accepts.
ImDrawData* ImGuiLayer::EndFrame() {
    MakeCurrent();
    if (!inFrame) return nullptr;
    inFrame = false;
    ImGui::Render();
    return ImGui::GetDrawData();
}

void ImGuiLayer::RenderToWindow(ImDrawData* data) {
    if (!platform || !data) return;
    MakeCurrent();
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

bool ImGuiLayer::WantsMouse() const {
    MakeCurrent();
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::WantsKeyboard() const {
    MakeCurrent();
    return ImGui::GetIO().WantCaptureKeyboard;
}

// The cache is keyed by the texture's address and the pixels are read on the first call only;
// later calls return the same id.
void* ImGuiLayer::TextureFor(const Texture& texture) {
    if (!platform || texture.width <= 0 || texture.height <= 0) return nullptr;
    auto it = textures.find(&texture);
    if (it == textures.end()) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from blending in the opposite edge at a sprite's border.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The pixels must hold four bytes each, width times height of them: 64 by 64 reads 16384
        // bytes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        it = textures.emplace(&texture, id).first;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(it->second));
}

}  // namespace forge
