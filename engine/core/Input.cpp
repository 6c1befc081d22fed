/*
 * Turns input events into the state components read, and scripts, records and replays those
 * events. An InputSource hands out a frame's events through Poll, InputState folds them into held
 * flags and one-frame edges, and the static Input functions read that state from the current
 * World. InputRecorder keeps frames in an InputRecording, which has a text form, and ReplayInput
 * serves a recording back by frame number. FrameLine writes what FromText reads, so the two must
 * change together. BeginFrame has to run before a frame's events are applied, since it clears the
 * edges they set.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/World.h"

namespace forge {

namespace {
// Indexed by Key, so the order must match the enum: Alpha0 follows None and 26 letters, is 27, and
// gives "0". The assert below checks only the count, so swapped names would still compile. These
// names are also the text in recordings: renaming one makes older recordings fail to load, and a
// name with a space in it could not be read back as one word.
constexpr const char* kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down", "F1", "F2", "F3", "F4"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// Null while no World is current; the Input functions then answer false, zero or the origin.
InputState* CurrentInput() {
    World* w = World::Current();
    return w ? &w->input() : nullptr;
}

// A scene's name as the program takes it on its command line: it becomes part of a file path.
bool IsSceneName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // Plain ASCII ranges keep the answer independent of the locale. Slashes and dots are refused,
    // so a name cannot point into another directory.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
}  // namespace

const char* KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

// Exact and case-sensitive. The search starts at 1, so "None" is not found and a recording that
// names it is refused as having an unknown key.
std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// Clears only the edges. The held flags and the pointer positions carry over, because a button
// held down sends no new event to say so.
void InputState::BeginFrame() {
    pointerDown = false;
    pointerUp = false;
    keysDown.fill(false);
    keysUp.fill(false);
}

void InputState::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::PointerDown:
            pointerPosition = e.position;
            // A second down while the pointer is held only moves it: no new edge, and the press
            // keeps its first starting point.
            if (!pointerHeld) {
                pointerDown = true;
                pointerDownPosition = e.position;
            }
            pointerHeld = true;
            break;
        case InputEvent::Type::PointerMove: pointerPosition = e.position; break;
        case InputEvent::Type::PointerUp:
            pointerPosition = e.position;
            // An up without a down before it gives no edge. When down and up arrive in one frame,
            // both edges are set and held ends false, which is why GetMouseButton and TouchCount
            // also look at pointerDown.
            if (pointerHeld) pointerUp = true;
            pointerHeld = false;
            break;
        case InputEvent::Type::KeyDown:
            // Repeated downs of a held key give no further edge. The key indexes the arrays
            // unchecked, so it must be below Key::Count.
            if (!keysHeld[Index(e.key)]) keysDown[Index(e.key)] = true;
            keysHeld[Index(e.key)] = true;
            break;
        case InputEvent::Type::KeyUp:
            if (keysHeld[Index(e.key)]) keysUp[Index(e.key)] = true;
            keysHeld[Index(e.key)] = false;
            break;
    }
}

// ---- ScriptedInput ---------------------------------------------------------------------------

ScriptedInput& ScriptedInput::At(uint64_t frame, InputEvent e) {
    // Events queued for the same frame keep the order of the calls, and Poll hands them out in
    // that order.
    events[frame].push_back(e);
    return *this;
}
ScriptedInput& ScriptedInput::Tap(uint64_t frame, Vector2 p) {
    // Down must be queued before up: in the other order Apply would ignore the up and leave the
    // pointer held.
    At(frame, {InputEvent::Type::PointerDown, p, Key::None});
    return At(frame, {InputEvent::Type::PointerUp, p, Key::None});
}
ScriptedInput& ScriptedInput::Press(uint64_t frame, Vector2 p) {
    return At(frame, {InputEvent::Type::PointerDown, p, Key::None});
}
ScriptedInput& ScriptedInput::Move(uint64_t frame, Vector2 p) {
    return At(frame, {InputEvent::Type::PointerMove, p, Key::None});
}
ScriptedInput& ScriptedInput::Release(uint64_t frame, Vector2 p) {
    return At(frame, {InputEvent::Type::PointerUp, p, Key::None});
}
ScriptedInput& ScriptedInput::Drag(uint64_t from, uint64_t to, Vector2 start, Vector2 end) {
    Press(from, start);
    // The ends are left to Press and Release. From 10 to 14, the moves fall on frames 11, 12 and
    // 13 at t = 0.25, 0.5 and 0.75. When `to` is `from` or the frame after it, the loop does not
    // run, so the division never sees zero.
    for (uint64_t f = from + 1; f < to; ++f) {
        float t = static_cast<float>(f - from) / static_cast<float>(to - from);
        Move(f, start + (end - start) * t);
    }
    return Release(to, end);
}
ScriptedInput& ScriptedInput::KeyPress(uint64_t frame, Key key) {
    At(frame, {InputEvent::Type::KeyDown, {}, key});
    return At(frame + 1, {InputEvent::Type::KeyUp, {}, key});
}
void ScriptedInput::Poll(uint64_t frame, std::vector<InputEvent>& out) {
    // Looked up with find, since operator[] would add an empty entry for a polled frame and
    // Finished goes by the last entry.
    auto it = events.find(frame);
    if (it != events.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}
// True only after the last queued frame: with a Tap at 5 it is false at 5 and true at 6. An empty
// script is finished from the start.
bool ScriptedInput::Finished(uint64_t frame) const { return events.empty() || events.rbegin()->first < frame; }

// ---- recordings ------------------------------------------------------------------------------

std::string InputRecording::HeaderLine(std::string_view format) { return std::string(format) + " 1"; }

std::string InputRecording::FrameLine(const Frame& f) {
    std::string out;
    char buf[64];
    // The screen line goes first because FromText attaches it to the frame line that follows.
    if (f.screen) {
        std::snprintf(buf, sizeof buf, "screen %d %d %.9g\n", f.screen->width, f.screen->height, f.screen->dpiScale);
        out += buf;
    }
    // %.9g keeps every bit of a float, so a replay reproduces the delta time exactly.
    std::snprintf(buf, sizeof buf, "%llu %.9g", static_cast<unsigned long long>(f.frame), f.deltaTime);
    out += buf;
    for (const InputEvent& e : f.events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown: std::snprintf(buf, sizeof buf, " d %.9g %.9g", e.position.x, e.position.y); break;
            case InputEvent::Type::PointerMove: std::snprintf(buf, sizeof buf, " m %.9g %.9g", e.position.x, e.position.y); break;
            case InputEvent::Type::PointerUp: std::snprintf(buf, sizeof buf, " u %.9g %.9g", e.position.x, e.position.y); break;
            // Only the letter's case tells a key's down (k) from its up (K).
            case InputEvent::Type::KeyDown: std::snprintf(buf, sizeof buf, " k %s", KeyName(e.key)); break;
            case InputEvent::Type::KeyUp: std::snprintf(buf, sizeof buf, " K %s", KeyName(e.key)); break;
        }
        out += buf;
    }
    return out;
}

std::string InputRecording::ToText(std::string_view format) const {
    // The level and scene lines must precede the frames, or FromText refuses the text. WriteTo
    // writes the same header lines, so a change here belongs there too.
    std::string out = HeaderLine(format) + "\n";
    if (startLevel) out += "level " + std::to_string(*startLevel) + "\n";
    if (scene) out += "scene " + *scene + "\n";
    for (const Frame& f : frames) (out += FrameLine(f)) += '\n';
    return out;
}

std::optional<InputRecording> InputRecording::FromText(std::string_view text, std::string_view format,
                                                       std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    const std::string header = HeaderLine(format);
    if (!std::getline(in, line) || line != header) {
        error = "not a " + std::string(format) + " recording (the first line must be \"" + header + "\")";
        return std::nullopt;
    }
    InputRecording rec;
    int lineNo = 1;
    uint64_t lastFrame = 0;
    std::optional<RecordedScreen> screen;  // given for the next frame
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream ls(line);
        Frame f;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        if (line.rfind("screen", 0) == 0) {
            std::string word, rest;
            RecordedScreen s;
            // Reading `rest` succeeds only when something is left over, so extra words make the
            // line an error. The level and scene lines use the same test.
            if (!(ls >> word >> s.width >> s.height >> s.dpiScale) || (ls >> rest) || s.width < 1 || s.height < 1 ||
                s.width > 100000 || s.height > 100000 || !(s.dpiScale > 0.0f && s.dpiScale <= 16.0f))
                return fail("expected \"screen <width> <height> <dpi scale>\" with a size from 1 to 100000");
            screen = s;
            continue;
        }
        if (line.rfind("level", 0) == 0) {
            // Said once, before any frame: the level is where the run starts, not an event.
            std::string word, rest;
            // Wider than the int it ends up in, so 3000000000 is read whole and then refused by
            // the range check.
            long long n = 0;
            if (!(ls >> word >> n) || word != "level" || (ls >> rest) || n < 1 || n > std::numeric_limits<int>::max())
                return fail("expected \"level <n>\" with a level from 1 to " +
                            std::to_string(std::numeric_limits<int>::max()));
            if (rec.startLevel) return fail("the level is given twice");
            if (!rec.frames.empty()) return fail("the level must come before the first frame");
            rec.startLevel = static_cast<int>(n);
            continue;
        }
        if (line.rfind("scene", 0) == 0) {
            // Said once, before any frame, like the level: the scene the input was given to.
            std::string word, name, rest;
            if (!(ls >> word >> name) || word != "scene" || (ls >> rest) || !IsSceneName(name))
                return fail("expected \"scene <name>\" with a name of letters, digits, '-' and '_'");
            if (rec.scene) return fail("the scene is given twice");
            if (!rec.frames.empty()) return fail("the scene must come before the first frame");
            rec.scene = name;
            continue;
        }
        // Moved to this frame and then cleared, so the frames after it carry no size until another
        // screen line comes. Of two screen lines in a row, the later one counts.
        f.screen = screen;
        screen.reset();
        // A minus sign would be read as a huge frame number.
        if (line.front() == '-') return fail("expected a frame number and a delta time");
        if (!(ls >> f.frame >> f.deltaTime)) return fail("expected a frame number and a delta time");
        // With lastFrame starting at 0, the first frame must be at least 1. Strict increase also
        // makes the last frame the highest, which ReplayInput::LastFrame relies on, and keeps its
        // frame map free of duplicates.
        if (f.frame <= lastFrame) return fail("frame numbers must increase");
        // Put as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(f.deltaTime >= 0.0f && f.deltaTime < 10.0f)) return fail("delta time out of range");
        lastFrame = f.frame;
        std::string tag;
        // Runs to the end of the line, and a frame with no events is valid. "12 0.02 d 100 200 K
        // Space" gives frame 12, 0.02 seconds, a pointer down at (100, 200) and Space going up.
        while (ls >> tag) {
            InputEvent e;
            if (tag == "d" || tag == "m" || tag == "u") {
                e.type = tag == "d" ? InputEvent::Type::PointerDown
                         : tag == "m" ? InputEvent::Type::PointerMove
                                      : InputEvent::Type::PointerUp;
                if (!(ls >> e.position.x >> e.position.y)) return fail("expected a pointer position after '" + tag + "'");
            } else if (tag == "k" || tag == "K") {
                e.type = tag == "k" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                std::string name;
                if (!(ls >> name)) return fail("expected a key name");
                auto key = KeyFromName(name);
                if (!key) return fail("unknown key '" + name + "'");
                e.key = *key;
            } else {
                return fail("unknown event '" + tag + "'");
            }
            f.events.push_back(e);
        }
        rec.frames.push_back(std::move(f));
    }
    return rec;
}

bool InputRecording::Save(const std::string& path, std::string_view format, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << ToText(format);
    // Closed before the check, since buffered text may only reach the disk here and a failure then
    // still shows in the stream's state.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string_view format,
                                                   std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? path + " is not a regular file" : "cannot read " + path;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto rec = FromText(ss.str(), format, error);
    if (!rec) error = path + ": " + error;
    return rec;
}

InputRecorder::~InputRecorder() {
    if (file) std::fclose(file);
}

bool InputRecorder::WriteTo(const std::string& path, std::string_view format, std::string& error,
                            std::optional<int> startLevel, std::optional<std::string> scene) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    // A missing file is fine, as fopen creates it. Other kinds, such as directories and FIFOs, are
    // refused before opening.
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found) {
        error = "cannot write the recording to " + path + ": it is not a regular file";
        return false;
    }
    std::FILE* opened = std::fopen(path.c_str(), "wb");
    if (!opened) {
        error = "cannot write the recording to " + path + ": " + std::strerror(errno);
        return false;
    }
    // The earlier file is closed only once the new one is open, so a failed call leaves the
    // recording under way as it was.
    if (file) std::fclose(file);
    file = opened;
    filePath = path;
    writeFailed = false;
    recording.startLevel = startLevel;
    recording.scene = scene;
    std::string header = InputRecording::HeaderLine(format) + "\n";
    if (startLevel) header += "level " + std::to_string(*startLevel) + "\n";
    if (scene) header += "scene " + *scene + "\n";
    // A failed header write still returns true: writeFailed stops further writes to the file, and
    // Finish reports the error.
    if (std::fputs(header.c_str(), file) < 0 || std::fflush(file) != 0) writeFailed = true;
    return true;
}

void InputRecorder::Record(uint64_t frame, float deltaTime, const std::vector<InputEvent>& events,
                           std::optional<RecordedScreen> screen) {
    std::optional<RecordedScreen> changed;
    // The first size given differs from the empty lastScreen and is therefore kept; later ones are
    // kept only when they differ from the one before.
    if (screen && screen != lastScreen) changed = lastScreen = screen;
    // Kept in memory first, so Recording() has the frame even with no file or after a failed
    // write.
    recording.frames.push_back({frame, deltaTime, events, changed});
    if (!file || writeFailed) return;
    const std::string line = InputRecording::FrameLine(recording.frames.back()) + "\n";
    // Flushed each frame: a crash a moment later still leaves the frames up to it in the file.
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) writeFailed = true;
}

bool InputRecorder::Finish(std::string& error) {
    if (!file) return true;
    // Closed even when a write failed before, so the handle is released. Clearing `file` then
    // keeps the destructor from closing it twice and makes a second Finish return true.
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (writeFailed || !closed) {
        error = "could not write the whole recording to " + filePath;
        return false;
    }
    return true;
}

ReplayInput::ReplayInput(InputRecording rec) : recording(std::move(rec)) {
    // Maps frame numbers to indices, as a recording may skip frames and position then differs from
    // number. Skipped frames get no events, no delta and no screen.
    for (size_t i = 0; i < recording.frames.size(); ++i) byFrame[recording.frames[i].frame] = i;
}
void ReplayInput::Poll(uint64_t frame, std::vector<InputEvent>& out) {
    auto it = byFrame.find(frame);
    if (it == byFrame.end()) return;
    const auto& ev = recording.frames[it->second].events;
    out.insert(out.end(), ev.begin(), ev.end());
}
std::optional<RecordedScreen> ReplayInput::FrameScreen(uint64_t frame) const {
    auto it = byFrame.find(frame);
    if (it == byFrame.end()) return std::nullopt;
    return recording.frames[it->second].screen;
}
std::optional<float> ReplayInput::FrameDelta(uint64_t frame) const {
    auto it = byFrame.find(frame);
    if (it == byFrame.end()) return std::nullopt;
    return recording.frames[it->second].deltaTime;
}
// False on the last recorded frame itself, so that it is still played. An empty recording has
// LastFrame 0 and is finished from frame 1.
bool ReplayInput::Finished(uint64_t frame) const { return frame > LastFrame(); }
uint64_t ReplayInput::LastFrame() const { return recording.frames.empty() ? 0 : recording.frames.back().frame; }

// ---- Input -----------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) {
    auto* in = CurrentInput();
    return button == 0 && in && in->pointerDown;
}
bool Input::GetMouseButton(int button) {
    auto* in = CurrentInput();
    // pointerDown is included so that a press released within the same frame reads as held for
    // that frame. GetKey does the same for keys.
    return button == 0 && in && (in->pointerHeld || in->pointerDown);
}
bool Input::GetMouseButtonUp(int button) {
    auto* in = CurrentInput();
    return button == 0 && in && in->pointerUp;
}
Vector2 Input::MousePosition() {
    auto* in = CurrentInput();
    return in ? in->pointerPosition : Vector2(0);
}
bool Input::GetKeyDown(Key key) {
    auto* in = CurrentInput();
    return in && in->KeyDown(key);
}
bool Input::GetKey(Key key) {
    auto* in = CurrentInput();
    return in && (in->KeyHeld(key) || in->KeyDown(key));
}
bool Input::GetKeyUp(Key key) {
    auto* in = CurrentInput();
    return in && in->KeyUp(key);
}
int Input::TouchCount() {
    auto* in = CurrentInput();
    // A single pointer is tracked, so the count is at most 1.
    return in && (in->pointerHeld || in->pointerDown) ? 1 : 0;
}

}  // namespace forge
