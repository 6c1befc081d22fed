#pragma once
#include <string>

#include "engine/core/World.h"

namespace game {

// What a MoveTo heads for.
enum class MoveToType { Tag = 0, TargetObject = 1, LocalPosition = 2, WorldPosition = 3, AddPosition = 4 };
FORGE_ENUM(MoveToType, Tag, TargetObject, LocalPosition, WorldPosition, AddPosition)

struct MoveToTag {
    std::string Tag;
    template <class V>
    void Reflect(V& v) {
        v("Tag", Tag);
    }
};

struct MoveToTransform {
    forge::Ref<forge::GameObject> TargetTransfrom;
    template <class V>
    void Reflect(V& v) {
        v("TargetTransfrom", TargetTransfrom);
    }
};

struct MoveToPos {
    forge::Vector3 Position{0, 0, 0};
    template <class V>
    void Reflect(V& v) {
        v("Position", Position);
    }
};

// The AddPosition kind: `Loop` times a goal one `Direction` ahead of where the object stands.
struct AddVectore {
    int Loop = 0;
    forge::Vector3 Direction{0, 0, 0};
    template <class V>
    void Reflect(V& v) {
        v("Loop", Loop);
        v("Direction", Direction);
    }
};

// The start phase: for `Delay` seconds the object wobbles towards a random point near it.
struct DelaytoMove {
    float Delay = 0.1f;
    float StartDistance = 0;
    float MinStartDistance = 0;
    template <class V>
    void Reflect(V& v) {
        v("Delay", Delay);
        v("StartDistance", StartDistance);
        v("MinStartDistance", MinStartDistance);
    }
};

// Sends its object to a target after a short random wobble: money bursting out of a pile and
// flying to the player, a pickup drawn to a tagged object. Once there it stays on the goal (or
// keeps following a moving target); nothing ends the move.
class MoveTo : public forge::Component {
public:
    MoveToType type = MoveToType::Tag;
    MoveToTag Tag;
    MoveToTransform _Transfrom;
    MoveToPos MoveToPosition;
    AddVectore _Direction;
    DelaytoMove delay;
    float MoveSpeed = 3;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("Tag", Tag);
        v("_Transfrom", _Transfrom);
        v("MoveToPosition", MoveToPosition);
        v("_Direction", _Direction);
        v("delay", delay);
        v("MoveSpeed", MoveSpeed);
    }

private:
    void StartPhase(float dt);
    void MainPhase(float dt);
    // Straight at `goal` by at most MoveSpeed × dt, landing on it when within reach.
    void StepWorld(const forge::Vector3& goal, float dt);

    forge::Vector3 RandClosestPos{0, 0, 0};
    float Timer = 0;
    bool MoveAlittle = false;
    // Not reset on activation: a re-enabled object heads for its old goal.
    int loop = 0;
    forge::Vector3 NewPos{0, 0, 0};
};

}  // namespace game
