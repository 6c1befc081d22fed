/*
 * Gathers debug lines in the current World's list and hands them over when the frame ends.
 */
#include "engine/render/DebugLines.h"

namespace forge {

void DebugLines::Draw(const Vector3& from, const Vector3& to, const Color& color) {
    if (World* world = World::Current()) world->GetSystem<DebugLines>().Add({from, to, color});
}

void DebugLines::FrameEnd() {
    // Swapping reuses both vectors' storage, so filling them again seldom allocates.
    last.swap(current);
    current.clear();
}

}  // namespace forge
