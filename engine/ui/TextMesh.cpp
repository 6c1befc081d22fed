#include "engine/ui/TextMesh.h"

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace forge {

float TextMesh::DistanceAlpha(float distance) const {
    if (fadeEnd <= 0.0f) return 1.0f;
    if (distance >= fadeEnd) return 0.0f;
    if (distance <= fadeStart || fadeEnd <= fadeStart) return 1.0f;
    const float t = (distance - fadeStart) / (fadeEnd - fadeStart);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

void TextMesh::OnEnable() { world().GetSystem<UISystem>().AddTextMesh(*this); }
void TextMesh::OnDisable() {
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->RemoveTextMesh(*this);
}

FORGE_COMPONENT(TextMesh);

}  // namespace forge
