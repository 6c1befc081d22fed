/*
 * Keeps the label listed with the world's UISystem while it is enabled; disabling looks the system
 * up without relying on it being there.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/World.h"
#include "engine/ui/DistanceFade.h"
#include "engine/ui/UISystem.h"

namespace forge {

float TextMesh::DistanceAlpha(float distance) const { return DistanceFadeAlpha(fadeStart, fadeEnd, distance); }

void TextMesh::OnEnable() { world().GetSystem<UISystem>().AddTextMesh(*this); }
void TextMesh::OnDisable() {
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->RemoveTextMesh(*this);
}

FORGE_COMPONENT(TextMesh);

}  // namespace forge
