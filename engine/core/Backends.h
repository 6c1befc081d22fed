#pragma once
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace forge {

// The platform behind a World. Headless worlds use the null implementations, so nothing in
// the engine core needs a display, a sound card or a rumble motor.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual bool IsHeadless() const { return true; }
    // Appends this frame's input events; false once the user closed the window.
    virtual bool PollEvents(std::vector<InputEvent>&) { return true; }
    virtual void Present() {}
    virtual Vector2 DrawableSize() const { return {0, 0}; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool HasDevice() const { return false; }
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Pulse() {}
};

struct Backends {
    std::unique_ptr<WindowBackend> window = std::make_unique<WindowBackend>();
    std::unique_ptr<AudioBackend> audio = std::make_unique<AudioBackend>();
    std::unique_ptr<HapticsBackend> haptics = std::make_unique<HapticsBackend>();
};

}  // namespace forge
