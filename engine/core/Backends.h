#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace forge {

// The platform behind a World. Headless worlds use the null implementations, so nothing in
// the engine core needs a display, a sound card or a rumble motor. The real ones live in
// engine/platform; engine modules talk to them only through these interfaces.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual bool IsHeadless() const { return true; }
    // Appends this frame's input events; false once the user closed the window.
    virtual bool PollEvents(std::vector<InputEvent>&) { return true; }
    virtual void Present() {}
    virtual Vector2 DrawableSize() const { return {0, 0}; }
    // The user asked the window to close (the close button, the desktop's quit request).
    virtual bool CloseRequested() const { return false; }

    // The window's OpenGL 3.3 context. The renderer and the UI draw only while it exists, and
    // make it current before they touch GL (several Worlds may each have a window).
    virtual bool HasGraphicsContext() const { return false; }
    virtual void MakeContextCurrent() {}
};

// What a sound device plays: interleaved float frames pulled at the device's pace, on the
// device's own thread. The mixer is one.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Fills `frames` frames of Channels() samples each.
    virtual void Fill(float* out, size_t frames) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A device is open and playing a stream.
    virtual bool HasDevice() const { return false; }
    // Opens the output and starts pulling from `stream` (instead of any stream it played).
    // False with `error` set when there is no sound output.
    virtual bool Play(std::shared_ptr<AudioStream> /*stream*/, std::string& error) {
        error = "no sound output on this platform";
        return false;
    }
    // Closes the output; the stream is not read after this returns.
    virtual void Stop() {}
    // The stream being played, or null.
    virtual const AudioStream* Playing() const { return nullptr; }
    // The driver's name, for the log ("pulseaudio", "dummy"); empty when there is none.
    virtual std::string DriverName() const { return {}; }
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
