#include "engine/platform/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/World.h"

namespace forge {

namespace {

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// SDL tries its drivers in turn; when no real display answers it may settle on one that draws
// into memory. A window there is shown to nobody, so it counts as no window, unless the user
// chose that driver on purpose.
bool UnseenDriver(const char* driver) {
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
        std::strcmp(driver, "evdev") != 0)
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !(asked && std::strcmp(asked, driver) == 0);
}

std::string DisplayName() {
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return std::string("DISPLAY ") + x;
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (w && *w) return std::string("WAYLAND_DISPLAY ") + w;
    return "the display";
}

void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// What the X and GL client libraries allocate for the connection they keep until the process
// ends; under the leak checker that is not ours to report.
struct LeakTrackingPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakTrackingPause() { __lsan_disable(); }
    ~LeakTrackingPause() { __lsan_enable(); }
#endif
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(World& world, const WindowOptions& options, std::string& error) {
    [[maybe_unused]] LeakTrackingPause pause;
    if (!HasDisplay()) {
        error = "no display: DISPLAY and WAYLAND_DISPLAY are unset";
        return nullptr;
    }
    // Only the display systems the environment names: left to itself SDL would go on to drivers
    // that show nothing (or print their own complaints) when the named display does not answer.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = DisplayName() + " cannot be opened: " + SDL_GetError();
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); UnseenDriver(driver)) {
        error = DisplayName() + " cannot be opened: SDL found only its \"" + (driver ? driver : "?") +
                "\" video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Smooth edges where the display offers them; plain pixels otherwise.
    for (int samples : {options.msaaSamples, 0}) {
        SetContextAttributes(samples);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) break;
        error = std::string("SDL window: ") + SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (samples == 0) break;
    }
    if (!context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    error.clear();
    return std::unique_ptr<SdlWindow>(new SdlWindow(world, window, context));
}

SdlWindow::SdlWindow(World& w, SDL_Window* win, SDL_GLContext ctx) : world(w), window(win), context(ctx) {
    UpdateScreenState();
}

SdlWindow::~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps helpers (its D-Bus connection) until SDL_Quit; let them go once no other
    // part of the program (audio) still uses SDL.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void SdlWindow::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

Vector2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::UpdateScreenState() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    Vector2 d = DrawableSize();
    ScreenState& s = world.screen();
    s.width = std::max(static_cast<int>(d.x), 1);
    s.height = std::max(static_cast<int>(d.y), 1);
    s.dpiScale = ww > 0 ? d.x / static_cast<float>(ww) : 1.0f;
}

Vector2 SdlWindow::ToScreen(float windowX, float windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    Vector2 d = DrawableSize();
    float sx = ww > 0 ? d.x / ww : 1.0f, sy = wh > 0 ? d.y / wh : 1.0f;
    // Window points count from the top; screen pixels from the bottom. The pointer sits at
    // the centre of the point it reports.
    return {(windowX + 0.5f) * sx, d.y - (windowY + 0.5f) * sy};
}

int SdlWindow::AddEventListener(std::function<bool(const SDL_Event&)> listener) {
    int id = nextListenerId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void SdlWindow::RemoveEventListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

std::optional<Key> SdlWindow::KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F4: return Key::F4;
        default: return std::nullopt;
    }
}

void SdlWindow::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; the copies SDL makes of them as mouse
            // events would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                           ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), Key::None});
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back({T::PointerMove, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                           Key::None});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One thumb plays the game: the first finger down is the pointer until it lifts.
            if (e.type == SDL_FINGERDOWN && !activeFinger) activeFinger = e.tfinger.fingerId;
            if (!activeFinger || *activeFinger != e.tfinger.fingerId) return;
            Vector2 d = DrawableSize();
            Vector2 p{e.tfinger.x * d.x, (1.0f - e.tfinger.y) * d.y};
            T type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
            if (e.type == SDL_FINGERUP) activeFinger.reset();
            out.push_back({type, p, Key::None});
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            auto key = KeyFromSdl(e.key.keysym.sym);
            if (key) out.push_back({e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, {0, 0}, *key});
            return;
        }
        default: return;
    }
}

bool SdlWindow::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool consumed = false;
        for (size_t i = 0; i < listeners.size() && !consumed; ++i)
            if (listeners[i].handle) consumed = listeners[i].handle(e);
        if (e.type == SDL_QUIT) closeRequested = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateScreenState();
        }
        if (!consumed) Translate(e, out);
    }
    return !closeRequested;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window); }

}  // namespace forge
