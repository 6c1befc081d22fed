#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace forge {

// Lines that components draw for the developer (a feeler ray, a search radius), never for the
// player: they are shown over the scene only while the developer overlay is open. A line
// lasts the frame it was drawn in; draw it again each frame to keep it.
class DebugLines : public WorldSystem {
public:
    struct Line {
        Vector3 from{0, 0, 0};
        Vector3 to{0, 0, 0};
        Color color = Color::White();
    };

    explicit DebugLines(World&) {}

    // Into the current World's list for this frame.
    static void Draw(const Vector3& from, const Vector3& to, const Color& color);

    void Add(const Line& line) { current.push_back(line); }
    // This frame's lines so far (what the overlay draws).
    const std::vector<Line>& Current() const { return current; }
    // The lines of the last finished frame, for tests and tools.
    const std::vector<Line>& LastFrame() const { return last; }

    void FrameEnd() override;

private:
    std::vector<Line> current;
    std::vector<Line> last;
};

}  // namespace forge
