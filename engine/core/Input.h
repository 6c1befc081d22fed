#pragma once
#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace forge {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down, F1, F2, F3, F4,
    Count
};
const char* KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

struct InputEvent {
    enum class Type : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Type type = Type::PointerMove;
    Vector2 position{0, 0};  // pixels, origin bottom-left
    Key key = Key::None;
};

// What the game reads this frame: the first touch or the primary mouse button, and keys.
class InputState {
public:
    void BeginFrame();
    void Apply(const InputEvent& e);

    bool pointerDown = false;  // went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;    // went up this frame
    Vector2 pointerPosition{0, 0};
    // Where the pointer last went down. A quick flick can go down and move within one frame;
    // a press must start where the finger touched, not where the frame left it.
    Vector2 pointerDownPosition{0, 0};

    bool KeyDown(Key k) const { return keysDown[Index(k)]; }
    bool KeyHeld(Key k) const { return keysHeld[Index(k)]; }
    bool KeyUp(Key k) const { return keysUp[Index(k)]; }

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown{}, keysHeld{}, keysUp{};
};

// The size of the screen a frame ran at, as a recording keeps it: pointer positions and the
// layout of screen widgets depend on it.
struct RecordedScreen {
    int width = 0;
    int height = 0;
    float dpiScale = 1;
    bool operator==(const RecordedScreen&) const = default;
};

// Supplies each frame's input events: the window, a script, or a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Events for frame `frame` (1-based), in order.
    virtual void Poll(uint64_t frame, std::vector<InputEvent>& out) = 0;
    // A replay also fixes each frame's delta time; other sources leave it to the World.
    virtual std::optional<float> FrameDelta(uint64_t) const { return std::nullopt; }
    // A replay also sets the screen size from where it changed in the recording.
    virtual std::optional<RecordedScreen> FrameScreen(uint64_t) const { return std::nullopt; }
    virtual bool Finished(uint64_t) const { return false; }
    // A replay is the whole input of its run: a window's own pointer and key events are not
    // applied, or whoever watches it would change the recorded game by moving the mouse.
    virtual bool ReplacesLiveInput() const { return false; }
};

// Timed input for tests and headless runs: events queued for given frames.
class ScriptedInput : public InputSource {
public:
    ScriptedInput& At(uint64_t frame, InputEvent e);
    ScriptedInput& Tap(uint64_t frame, Vector2 position);  // down and up in the same frame
    ScriptedInput& Press(uint64_t frame, Vector2 position);
    ScriptedInput& Move(uint64_t frame, Vector2 position);
    ScriptedInput& Release(uint64_t frame, Vector2 position);
    // Down at `from`, moves in a straight line, up at `to`.
    ScriptedInput& Drag(uint64_t from, uint64_t to, Vector2 start, Vector2 end);
    ScriptedInput& KeyPress(uint64_t frame, Key key);  // down, then up the next frame
    void Poll(uint64_t frame, std::vector<InputEvent>& out) override;
    bool Finished(uint64_t frame) const override;

private:
    std::map<uint64_t, std::vector<InputEvent>> events;
};

// A recording: every frame's delta time and input events. Text, a first line naming the
// program's recording format and the layout version ("<format> 1"), then one frame per line:
//     <frame> <dt> [d x y | m x y | u x y | k NAME | K NAME]...
// and, before the first frame and whenever the screen changed size, a line
//     screen <width> <height> <dpi scale>
// giving the size the following frames ran at. A game with levels may say, once and before
// the first frame, which level the recorded run started at, and which scene it played:
//     level <n>                 (1 is the first)
//     scene <name>              (letters, digits, '-' and '_')
// The format name is the program's, so one program does not take another's recordings.
class InputRecording {
public:
    struct Frame {
        uint64_t frame = 0;
        float deltaTime = 0;
        std::vector<InputEvent> events;
        std::optional<RecordedScreen> screen;  // set where the size changed (or was first given)
    };
    std::vector<Frame> frames;
    std::optional<int> startLevel;  // from 1; unset in a recording that does not say
    std::optional<std::string> scene;  // unset in a recording that does not say

    static std::string HeaderLine(std::string_view format);
    // One frame as its line(s), without the last line end: its screen line first, if it has one.
    static std::string FrameLine(const Frame& frame);
    std::string ToText(std::string_view format) const;
    // Empty optional and a message on a malformed recording.
    static std::optional<InputRecording> FromText(std::string_view text, std::string_view format, std::string& error);
    bool Save(const std::string& path, std::string_view format, std::string& error) const;
    // Refuses anything but a regular file (a FIFO would block the read for good).
    static std::optional<InputRecording> Load(const std::string& path, std::string_view format, std::string& error);
};

// Keeps every frame's input as it happens, and when given a file writes each frame to it at once
// (flushed to the system per frame), so the recording survives a crash of the game.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts writing to `path` (a new or regular file, replaced); false with a message if it
    // cannot be made. `startLevel` (from 1), when given, is written as the run's first level,
    // and `scene` as the scene it plays.
    bool WriteTo(const std::string& path, std::string_view format, std::string& error,
                 std::optional<int> startLevel = std::nullopt, std::optional<std::string> scene = std::nullopt);
    // `screen`, when given, is the size the frame ran at; it is kept where it changed.
    void Record(uint64_t frame, float deltaTime, const std::vector<InputEvent>& events,
                std::optional<RecordedScreen> screen = std::nullopt);
    const InputRecording& Recording() const { return recording; }
    // Closes the file; false with a message if any frame could not be written.
    bool Finish(std::string& error);

private:
    InputRecording recording;
    std::FILE* file = nullptr;
    std::string filePath;
    bool writeFailed = false;
    std::optional<RecordedScreen> lastScreen;
};

// Plays a recording back: same events, same delta times.
class ReplayInput : public InputSource {
public:
    explicit ReplayInput(InputRecording recording);
    void Poll(uint64_t frame, std::vector<InputEvent>& out) override;
    std::optional<float> FrameDelta(uint64_t frame) const override;
    std::optional<RecordedScreen> FrameScreen(uint64_t frame) const override;
    bool Finished(uint64_t frame) const override;
    bool ReplacesLiveInput() const override { return true; }
    uint64_t LastFrame() const;

private:
    InputRecording recording;
    std::map<uint64_t, size_t> byFrame;
};

// The current World's input, for component code. Button 0 is the primary button / first touch.
struct Input {
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static int TouchCount();
};

}  // namespace forge
