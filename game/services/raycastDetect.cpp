/*
 * Feeds three engine callbacks into one Cast(), with casttype letting a single one of them
 * through. Cast() refreshes the stored hit, sorts the result by tag into one event list or the
 * other, then draws the optional debug line.
 */
#include "game/services/raycastDetect.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugLines.h"

namespace game {

void raycastDetect::Update() {
    if (casttype == CastType::EveryFrame) Cast();
}

void raycastDetect::FixedUpdate() {
    if (casttype == CastType::FixUpdate) Cast();
}

void raycastDetect::LateUpdate() {
    if (casttype == CastType::AfterFrame) Cast();
}

void raycastDetect::Cast() {
    const forge::Transform& t = transform();
    const forge::Vector3 origin = t.position();
    const forge::Vector3 forward = t.forward();
    // Cleared first, so a miss leaves nothing of the previous cast for LastHit() to return.
    hit = {};
    const bool struck =
        forge::Physics::Raycast(origin, forward, Distance, static_cast<forge::LayerMask>(LayerMask), hit);
    if (struck) {
        const forge::GameObject* other = hit.collider ? &hit.collider->gameObject() : nullptr;
        bool matched = false;
        // Each listed tag fires on its own: a tag listed twice fires twice.
        for (size_t i = 0; other && i < Targets.size(); ++i) {
            if (!other->CompareTag(Targets[i])) continue;
            matched = true;
            Onaction.Invoke();
        }
        // A hit without a listed tag counts the same as a miss.
        if (!matched) OutAction.Invoke();
    } else {
        OutAction.Invoke();
    }
    if (DebugRay != Debuging::none) {
        // For whoever tunes the level: shown only with the developer overlay open.
        static constexpr forge::Color kColors[] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}, {0.25f, 0.45f, 1, 1}};
        // The colours start at RedLine = 1, hence the minus one: GreenLine = 2 picks entry 1.
        forge::DebugLines::Draw(origin, origin + forward * Distance, kColors[static_cast<int>(DebugRay) - 1]);
    }
}

FORGE_COMPONENT(raycastDetect);

}  // namespace game
