/*
 * Reports to NavSystem that the bake input changed when a marker is enabled or disabled, leaving
 * the baking to the system.
 */
#include "engine/nav/NavMeshGeometry.h"

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace forge {

void NavMeshGeometry::OnEnable() { world().GetSystem<NavSystem>().GeometryChanged(); }
void NavMeshGeometry::OnDisable() {
    if (NavSystem* nav = world().FindSystem<NavSystem>()) nav->GeometryChanged();
}

FORGE_COMPONENT(NavMeshGeometry);

}  // namespace forge
