#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"

namespace forge {

namespace {
// Height above the ground at which a shadow has faded out completely.
constexpr float kFadeHeight = 6.0f;
// Lifts the disc off the ground so it never flickers into it.
constexpr float kLift = 0.01f;
// Depth below the ground at which a shadow has faded out: a character sinking into water (or
// falling through a hole) is under the surface the disc lies on, and a disc left on the surface
// would float there over nothing.
constexpr float kSinkFadeDepth = 0.3f;
}  // namespace

void BlobShadow::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }
void BlobShadow::OnDisable() { world().GetSystem<RenderSystem>().Unregister(*this); }

bool BlobShadow::Disc(Vector3& center, float& currentRadius, float& currentOpacity) const {
    Vector3 p = transform().position() + offset;
    float height = std::max(p.y - groundHeight, 0.0f);
    float sunk = std::max(groundHeight - p.y, 0.0f);
    float fade = (1.0f - std::min(height / kFadeHeight, 1.0f)) * (1.0f - std::min(sunk / kSinkFadeDepth, 1.0f));
    if (fade <= 0 || opacity <= 0 || radius <= 0) return false;
    center = {p.x, groundHeight + kLift, p.z};
    currentRadius = radius * (0.6f + 0.4f * fade);
    currentOpacity = opacity * fade;
    return true;
}

void BlobShadow::Collect(const ViewInfo& view, DrawList& out) const {
    Vector3 c;
    float r = 0, a = 0;
    if (!Disc(c, r, a) || !view.MaySee(c, r * 1.415f)) return;  // the disc's square, corner to centre
    const Vector3 corners[4] = {c + Vector3(-r, 0, -r), c + Vector3(r, 0, -r), c + Vector3(r, 0, r),
                                c + Vector3(-r, 0, r)};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint32_t first = out.AddQuad(corners, uvs, Color(0.05f, 0.07f, 0.12f, a));
    DrawItem item;
    item.kind = DrawItem::Kind::Triangles;
    item.firstVertex = first;
    item.vertexCount = 6;
    item.lit = false;
    // Built-in pictures are made once and kept for the process.
    static const Texture* const disc = TextureLibrary::Get().Find("disc").get();
    item.texture = disc;
    item.depth = glm::dot(c - view.position, view.forward);
    out.shadows.push_back(item);
}

FORGE_COMPONENT(BlobShadow);

}  // namespace forge
