/*
 * Each frame Update runs the wobble while Timer is below delay.Delay, then steps towards the goal
 * that type selects. Only StartPhase advances Timer, so the main phase holds until enabling or
 * disabling clears it. World-space goals go through StepWorld; a local goal is stepped in the
 * parent's space.
 */
#include "game/services/MoveTo.h"

#include "engine/core/ComponentType.h"

namespace game {

void MoveTo::OnEnable() {
    Timer = 0;
    MoveAlittle = false;
}

void MoveTo::OnDisable() {
    Timer = 0;
    MoveAlittle = false;
}

void MoveTo::Update() {
    const float dt = forge::Time::DeltaTime();
    // A Delay of 0 skips the wobble entirely.
    if (Timer < delay.Delay) {
        StartPhase(dt);
    } else {
        MainPhase(dt);
    }
}

void MoveTo::StartPhase(float dt) {
    Timer += dt;
    forge::Transform& t = transform();
    if (!MoveAlittle) {
        // The draws keep this order (distance x, sign x, distance y, sign y) so a seed replays
        // the same wobble. The goal sits at depth 0: objects away from it drift there meanwhile.
        const forge::Vector3 p = t.position();
        const float r1 = forge::Random::Range(delay.MinStartDistance, delay.StartDistance);
        // The integer Range excludes its upper bound, so this draws 0 or 1.
        const float x = forge::Random::Range(0, 2) == 1 ? p.x - r1 : p.x + r1;
        const float r2 = forge::Random::Range(delay.MinStartDistance, delay.StartDistance);
        const float y = forge::Random::Range(0, 2) == 1 ? p.y - r2 : p.y + r2;
        RandClosestPos = forge::Vector3(x, y, 0);
        MoveAlittle = true;
        return;
    }
    // Closes a share of the remaining gap: MoveSpeed 3 and dt 0.02 give 6% per frame. The clamp
    // keeps a long frame from overshooting.
    const float f = forge::Clamp01(MoveSpeed * dt);
    const forge::Vector3 p = t.position();
    t.SetPosition(p + (RandClosestPos - p) * f);
}

void MoveTo::StepWorld(const forge::Vector3& goal, float dt) {
    forge::Transform& t = transform();
    t.SetPosition(forge::MoveTowards(t.position(), goal, MoveSpeed * dt));
}

void MoveTo::MainPhase(float dt) {
    forge::Transform& t = transform();
    switch (type) {
        case MoveToType::Tag: {
            // A one-letter tag is taken as not filled in.
            if (Tag.Tag.size() < 2) return;
            if (forge::GameObject* target = world().FindWithTag(Tag.Tag)) StepWorld(target->transform().position(), dt);
            return;
        }
        case MoveToType::TargetObject:
            if (forge::GameObject* target = _Transfrom.TargetTransfrom.Get())
                StepWorld(target->transform().position(), dt);
            return;
        case MoveToType::LocalPosition:
            t.SetLocalPosition(forge::MoveTowards(t.localPosition(), MoveToPosition.Position, MoveSpeed * dt));
            return;
        case MoveToType::WorldPosition:
            StepWorld(MoveToPosition.Position, dt);
            return;
        case MoveToType::AddPosition:
            // Counts frames, not arrivals: with Loop 3 the first three main-phase frames each
            // rebase the goal on the current position, and from then on it stays fixed.
            if (loop < _Direction.Loop) {
                NewPos = t.position() + _Direction.Direction;
                ++loop;
            }
            StepWorld(NewPos, dt);
            return;
    }
}

FORGE_COMPONENT(MoveTo);

}  // namespace game
