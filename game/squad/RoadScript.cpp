/*
 * Slides the border between taken and enemy road toward the end of the opened area, a little each
 * frame, then activates that area's gates. OpenArea only sets the target; the routine it starts
 * does the moving and reads the target afresh each frame.
 */
#include "game/squad/RoadScript.h"

#include "engine/core/ComponentType.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/GateScript.h"

namespace game {

void RoadScript::Start() {
    // The squads are set up first because this also moves the last area's end to 0.99: on a road
    // with a single area, OpenArea(0) has to copy that value.
    InitlizeEnemyManagers();
    OpenArea(0);
}

void RoadScript::InitlizeEnemyManagers() {
    for (size_t i = 0; i < Areas.size(); ++i)
        if (EnemyManager* squad = Areas[i]._EnemyManager.Get()) {
            squad->Road = this;
            squad->EnemyManagerIndex = static_cast<int>(i);
        }
    // The road is taken to its very end once the last squad falls.
    if (!Areas.empty()) Areas.back().AreaEndPercentage = 0.99f;
}

void RoadScript::OpenArea(int AreaIndex) {
    if (AreaIndex < 0 || AreaIndex >= static_cast<int>(Areas.size())) return;
    TakenArea = Areas[static_cast<size_t>(AreaIndex)].AreaEndPercentage;
    StartRoutine(OpenAreaAnimation(AreaIndex));
}

void RoadScript::DrawBoundary(float at) {
    if (TakenAreaMesh) TakenAreaMesh->SetClipRange(0, at);
    if (EnemyAreaMesh) EnemyAreaMesh->SetClipRange(at, 1);
    if (LinePosition) LinePosition->SetPercentage(at);
}

forge::Routine RoadScript::OpenAreaAnimation(int _AreaIndex) {
    co_await forge::Wait(0.1f);
    while (VisibleTakenArea < TakenArea) {
        // At a speed of 0.1, a slide from 0 to 0.3 takes about three seconds.
        VisibleTakenArea += world().time().deltaTime * takeSpeed;
        DrawBoundary(VisibleTakenArea);
        co_await forge::EndOfFrame();
    }
    VisibleTakenArea = TakenArea;
    if (_AreaIndex < 0 || _AreaIndex >= static_cast<int>(Areas.size())) co_return;
    for (const auto& gate : Areas[static_cast<size_t>(_AreaIndex)].Gates)
        if (GateScript* g = gate.Get()) g->Active();
}

void RoadScript::SetRoadPercentage() { DrawBoundary(ToSetPercentage); }

FORGE_COMPONENT(RoadScript);

}  // namespace game
