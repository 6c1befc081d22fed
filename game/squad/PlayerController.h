#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"

namespace game {

class PlayerManager;

// The commander, steered with the on-screen joystick. Its model leads the player squad, which
// copies its movement. Everything the squad meets is found through the commander's trigger
// contacts: gates, soldier makers, enemy squads, water, barrels and the finish line. It also
// ends the level when it dies: a win after the finish line, a loss before it.
class PlayerController : public forge::Component {
public:
    static forge::Slot<PlayerController> init;

    forge::Ref<forge::Joystick> Joy;
    forge::Ref<forge::Animator> CharacterAnimatore;
    float AnimationSpeed = 0;
    float MovementSpeed = 5;
    forge::Ref<PlayerManager> PM;
    forge::Vector2 SoldierMovement{0, 0};
    forge::Ref<forge::Rigidbody> RB;
    float MakingTimer = 0;
    float timeStep = 0.02f;

    void StartAttacking(bool _Start, forge::Collider* other);
    void Dead(bool Sinking);

    bool IsFinal() const { return isFinal; }
    bool IsDead() const { return isDead; }
    bool IsAttacking() const { return Attack; }
    bool IsNinja() const { return Ninja; }
    bool IsNinjaAttack() const { return isNinjaAttack; }
    float BarrelTime() const { return BarrelTimer; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(forge::Collider& other) override;
    void OnTriggerStay(forge::Collider& other) override;
    void OnTriggerExit(forge::Collider& other) override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("Joy", Joy);
        v("CharacterAnimatore", CharacterAnimatore);
        v("AnimationSpeed", AnimationSpeed);
        v("MovementSpeed", MovementSpeed);
        v("Model", Model);
        v("PM", PM);
        v("JoyTo3D", JoyTo3D);
        v("Movement", Movement);
        v("AttackDirection", AttackDirection);
        v("Target", Target);
        v("Attack", Attack);
        v("Defeated", Defeated);
        v("SoldierMovement", SoldierMovement);
        v("RB", RB);
        v("FinalJump", FinalJump);
        v("sinkingTime", sinkingTime);
        v("isFinal", isFinal);
        v("isDead", isDead);
        v("FinalLine", FinalLine);
        v("MakingTimer", MakingTimer);
        v("BarrelTimer", BarrelTimer);
        v("isMakingSoldiers", isMakingSoldiers);
        v("SoldiersMaker", SoldiersMaker);
        v("timeStep", timeStep);
        v("Ninja", Ninja);
        v("isNinjaAttack", isNinjaAttack);
    }

private:
    void MainControl();
    void FinalScenario();
    void MakingSoldiers(forge::Collider& other);
    void NinjaAttack();
    void Jump();
    void ApplyGate(forge::Collider& other);
    // Sends one of a gate's collect effects out to one side and home onto the commander.
    void AimCollectEffect(forge::GameObject& effect, bool right);
    forge::Routine NinjaAttackScenario();
    forge::Routine SlowMotion(float Val, float delay);
    forge::Routine LookAtObject(forge::Ref<forge::Transform> Target, float Delay);

    forge::Ref<forge::Transform> Model;
    forge::Vector3 JoyTo3D{0, 0, 0};
    forge::Vector3 Movement{0, 0, 0};
    forge::Vector3 AttackDirection{0, 0, 0};
    forge::Ref<forge::Transform> Target;
    bool Attack = false;
    bool Defeated = false;
    bool FinalJump = false;
    float sinkingTime = 0;
    bool isFinal = false;
    bool isDead = false;
    forge::Ref<forge::Transform> FinalLine;
    float BarrelTimer = 0;
    bool isMakingSoldiers = false;
    forge::Ref<forge::Collider> SoldiersMaker;
    bool Ninja = false;
    bool isNinjaAttack = false;
    bool slowMotion = false;  // a slow-motion routine of this commander is running
};

}  // namespace game
