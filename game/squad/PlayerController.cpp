/*
 * Steers the commander every frame and turns its trigger contacts into squad events. Before the
 * finish line the stick drives movement, animation and SoldierMovement, which PlayerManager copies
 * to the soldiers; after it the commander walks on by itself. Enemy, maker and finish contacts
 * leave flags and references that the next Update acts on, while a gate acts at once. Timed
 * sequences run as routines, and Dead ends the level once.
 */
#include "game/squad/PlayerController.h"

#include <cmath>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/services/CameraManager.h"
#include "game/services/ObjectPooler.h"
#include "game/services/TakeEffect.h"
#include "game/squad/BarrelScript.h"
#include "game/squad/EnemyController.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/GateScript.h"
#include "game/squad/NinjaDash.h"
#include "game/squad/PlayerManager.h"
#include "game/squad/SoldierController.h"
#include "game/squad/SoldiersMakler.h"

namespace game {

forge::Slot<PlayerController> PlayerController::init;

namespace {

// Exact comparison: a zero vector has no heading, so callers use this to keep one from reaching
// SetForward.
bool IsZero(const forge::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

forge::Vector3 Flat(forge::Vector3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void PlayerController::Awake() { init = this; }

// PM is read here because PlayerManager fills its slot in Awake. A first child, if present,
// replaces any Model from the scene data.
void PlayerController::Start() {
    if (!Joy) Joy = world().FindObjectOfType<forge::Joystick>(true);
    if (transform().childCount() > 0) Model = &transform().GetChild(0);
    PM = PlayerManager::init.Get();
    if (CameraManager* rig = CameraManager::cm.Get()) rig->camControl.CameraTarget = &transform();
}

void PlayerController::Update() {
    MainControl();
    FinalScenario();
    if (isMakingSoldiers)
        if (forge::Collider* maker = SoldiersMaker.Get()) MakingSoldiers(*maker);
}

void PlayerController::MainControl() {
    if (Defeated || isFinal) return;
    const forge::Vector2 d = Joy ? Joy->Direction() : forge::Vector2(0, 0);
    const float m = glm::length(d);
    // Below 0.05 only the animation rests; Movement still follows the raw stick.
    AnimationSpeed = m < 0.05f ? 0.0f : m;
    JoyTo3D = {d.x, 0, d.y};
    Movement = JoyTo3D * MovementSpeed * world().time().deltaTime;
    // A resting stick leaves the commander, and so its whole squad, untouched.
    if (!IsZero(Movement)) transform().Translate(Movement, false);

    forge::Animator* anim = CharacterAnimatore.Get();
    forge::Transform* model = Model.Get();
    // The model faces the target while the stick moves freely, so the legs need sideways and
    // forward shares. Facing +z with the stick fully right, (0,0,1) - (1,0,0) gives X Direction -1
    // and Y Direction 0; straight ahead gives 0 and 1.
    if (Attack || Ninja) {
        if (forge::Transform* target = Target.Get(); target && model) {
            const forge::Vector3 to = Flat(target->position() - transform().position());
            if (!IsZero(to)) model->SetForward(to);
        }
        const forge::Vector3 f = model ? model->forward() : forge::Vector3(0, 0, 1);
        AttackDirection = f * AnimationSpeed - JoyTo3D;
        SoldierMovement.x = AttackDirection.x;
        const float s = glm::dot(f, JoyTo3D);
        AttackDirection.y = s;
        SoldierMovement.y = s;
        if (anim) {
            anim->SetFloat("Y Direction", s);
            anim->SetFloat("X Direction", SoldierMovement.x);
        }
    } else {
        if (!IsZero(JoyTo3D) && model) model->SetForward(JoyTo3D);
        SoldierMovement = {0, AnimationSpeed};
        if (anim) {
            anim->SetFloat("Y Direction", AnimationSpeed);
            anim->SetFloat("X Direction", 0);
        }
    }

    if (Ninja)
        if (forge::Transform* target = Target.Get(); target && forge::Distance(transform().position(), target->position()) <= 5)
            NinjaAttack();

    // FinalJump marks a hop under way. WalkingOnWater, set by PlayerManager's Raycasting, starts
    // it when true; the first false after that sends "Grounded" and clears the mark, so the next
    // water can start another hop.
    PlayerManager* pm = PM.Get();
    if (!pm) return;
    // Only a lone commander hops over water; the squad's rim finds the water for it.
    if (pm->NumberOfSoldiers == 1 && m > 0 && !FinalJump) {
        if (!pm->WalkingOnWater) return;
        Jump();
        FinalJump = true;
    } else if (!FinalJump) {
        return;
    }
    if (!pm->WalkingOnWater) {
        if (anim) anim->SetTrigger("Grounded");
        FinalJump = false;
    }
}

void PlayerController::Jump() {
    if (CharacterAnimatore) CharacterAnimatore->SetTrigger("jump");
    if (RB) RB->AddForce(forge::Vec3::up * 3.5f, forge::ForceMode::Impulse);
}

void PlayerController::FinalScenario() {
    if (!isFinal || Defeated) return;
    forge::Transform* line = FinalLine.Get();
    if (!line) return;
    const forge::Vector3 f = line->forward();
    transform().SetForward(f);
    transform().Translate(f * MovementSpeed * world().time().deltaTime, false);
    if (Model) Model->SetForward(f);
    if (CharacterAnimatore) {
        CharacterAnimatore->SetFloat("Y Direction", 1);
        CharacterAnimatore->SetFloat("X Direction", 0);
    }
    // MainControl returns early after the finish, so without this the squad would keep the last
    // stick pose.
    SoldierMovement = {0, 1};
    forge::Log("Final Scenario");
}

// The timer climbs at 1.8 per second, so a soldier takes about 0.56 s, and the purchase falls on
// the call after it reaches 1. Money, CanTake and room are checked on every call, before any
// charge; a refusal leaves the timer's progress as it is.
void PlayerController::MakingSoldiers(forge::Collider& other) {
    SoldiersMakler* maker = other.gameObject().GetComponent<SoldiersMakler>();
    if (!maker) return;
    // A full squad buys nothing: the soldier would be paid for and never join.
    if (Progress::Money < maker->SoldierPrice || !maker->CanTake() || (PM && PM->IsFull())) {
        maker->EndMakingSoldier();
        return;
    }
    if (MakingTimer < 1) {
        MakingTimer += world().time().deltaTime * 1.8f;
    } else {
        MakingTimer = 0;
        Progress::AddMoney(-maker->SoldierPrice);
        maker->Take();
        if (PM) PM->MakeSoldiers(1);
    }
    maker->MakingSoldier(MakingTimer);
}

void PlayerController::ApplyGate(forge::Collider& other) {
    GateScript* gate = other.gameObject().GetComponent<GateScript>();
    PlayerManager* pm = PM.Get();
    if (!gate || !pm) return;
    const int v = gate->Value;
    const int n = static_cast<int>(pm->Soldiers.size());
    switch (gate->Type) {
        case GateType::Weapon:
            pm->UpgradeWeapon(v > 0);
            break;
        case GateType::Multiplayer: {
            // The count includes the leader. With 10 soldiers, 3 adds 20; -3 gives 10 / 3 = 3 in
            // whole numbers and removes 7; 0 asks for all 10 to go, of which MakeSoldiers removes
            // 8.
            const int t = v > 0 ? v * n : (v < 0 ? n / -v : 0);
            pm->MakeSoldiers(t - n);
            break;
        }
        case GateType::Additive:
            pm->MakeSoldiers(v);
            break;
    }
    other.gameObject().SetActive(false);
    if (ObjectPooler* pool = ObjectPooler::Instance.Get())
        for (bool right : {true, false})
            if (forge::GameObject* effect = pool->Instantiat("CollectEffect", transform().position()))
                AimCollectEffect(*effect, right);
}

void PlayerController::AimCollectEffect(forge::GameObject& effect, bool right) {
    if (auto* take = effect.GetComponent<TakeEffect>()) {
        take->Target = &gameObject();
        take->Right = right;
    }
}

void PlayerController::OnTriggerEnter(forge::Collider& other) {
    // A view, so each comparison looks at the length first: most contacts here are bullets
    // passing the leader, whose tag matches none of these.
    const std::string_view tag = other.gameObject().tag;
    PlayerManager* pm = PM.Get();
    if (tag == "Gate") {
        ApplyGate(other);
    } else if (tag == "Enemy") {
        auto* enemy = other.gameObject().GetComponent<EnemyController>();
        // A ninja target is not passed to PlayerManager, so this contact starts no shooting;
        // MainControl faces it and strikes within 5 units.
        if (enemy && enemy->NinjaKill) {
            Ninja = true;
            Target = &other.transform();
        } else {
            StartAttacking(true, &other);
        }
    } else if (tag == "SoldiersMaker") {
        isMakingSoldiers = true;
        SoldiersMaker = &other;
        if (auto* maker = other.gameObject().GetComponent<SoldiersMakler>()) maker->startMakingSoldier();
    } else if (tag == "water") {
        if (pm && pm->NumberOfSoldiers <= 1) sinkingTime = 0;
    } else if (tag == "Final") {
        if (isFinal) return;
        FinalLine = &other.transform();
        isFinal = true;
    }
}

// Both timers sum deltaTime over contact calls. A lone commander dies after 0.2 s in water.
// BarrelTimer grows at a tenth of that rate and only with the stick at rest, so 0 to 0.5 takes 5
// s, and the -0.5 set after a shot makes the next wait 10 s. Moving pauses it without clearing it.
void PlayerController::OnTriggerStay(forge::Collider& other) {
    const std::string_view tag = other.gameObject().tag;
    const float dt = world().time().deltaTime;
    if (tag == "water") {
        PlayerManager* pm = PM.Get();
        if (!pm || pm->NumberOfSoldiers > 1) return;
        sinkingTime += dt;
        if (sinkingTime >= 0.2f) Dead(true);
    } else if (tag == "Barrel") {
        if (!IsZero(JoyTo3D)) return;
        if (BarrelTimer < 0.5f) {
            BarrelTimer += dt * 0.1f;
            return;
        }
        StartRoutine(SlowMotion(0.2f, 0.7f));
        StartRoutine(LookAtObject(&other.transform(), 1));
        if (PlayerManager* pm = PM.Get(); pm && !pm->Soldiers.empty())
            if (forge::GameObject* leader = pm->Soldiers[0].Get())
                if (auto* s = leader->GetComponent<SoldierController>()) s->Shoot(&other.transform(), 0, true);
        BarrelTimer = -0.5f;
    }
}

void PlayerController::OnTriggerExit(forge::Collider& other) {
    const std::string_view tag = other.gameObject().tag;
    if (tag == "Enemy") {
        StartAttacking(false, nullptr);
        Ninja = false;
        Target.Reset();
    } else if (tag == "SoldiersMaker") {
        if (auto* maker = other.gameObject().GetComponent<SoldiersMakler>()) maker->EndMakingSoldier();
        isMakingSoldiers = false;
    }
}

// PlayerManager also calls this with false once the enemy list is empty. An enemy without a
// manager gives an empty list reference, so the next volley finds nothing and stops the attack the
// same way.
void PlayerController::StartAttacking(bool _Start, forge::Collider* other) {
    PlayerManager* pm = PM.Get();
    if (_Start && other) {
        auto* enemy = other->gameObject().GetComponent<EnemyController>();
        EnemyManager* em = enemy ? enemy->EM.Get() : nullptr;
        if (pm) pm->CollideWithEnemy(true, em ? SoldierListRef(*em, em->Soldiers) : SoldierListRef());
        Target = &other->transform();
        Attack = true;
        return;
    }
    if (pm) pm->CollideWithEnemy(false, {});
    Target.Reset();
    Attack = false;
}

// MainControl calls this on every frame in range; the flag holds back repeats until the routine
// ends, about 4.2 s later.
void PlayerController::NinjaAttack() {
    if (isNinjaAttack) return;
    isNinjaAttack = true;
    StartRoutine(NinjaAttackScenario());
}

// Pairs soldiers with enemies by index: 8 against 5 gives 5 pairs. The count from before the first
// wait is checked again against both lists after it, and PM is fetched anew before each use, since
// either squad may have changed by then.
forge::Routine PlayerController::NinjaAttackScenario() {
    if (RB) RB->SetUseGravity(false);
    forge::Ref<EnemyManager> enemy;
    if (forge::Transform* target = Target.Get())
        if (auto* controller = target->gameObject().GetComponent<EnemyController>()) enemy = controller->EM;
    const size_t c = enemy ? enemy->Soldiers.size() : 0;
    if (enemy) enemy->CantShoot();
    co_await forge::EndOfFrame();

    if (PlayerManager* pm = PM.Get(); pm && enemy) {
        for (size_t i = 0; i < c && i < pm->Soldiers.size() && i < enemy->Soldiers.size(); ++i) {
            forge::GameObject* mine = pm->Soldiers[i].Get();
            forge::GameObject* theirs = enemy->Soldiers[i].Get();
            if (!mine || !theirs) continue;
            if (auto* s = mine->GetComponent<SoldierController>(); s && s->Anim) {
                s->Anim->SetTrigger("Ninja");
                if (auto* dash = s->Anim->gameObject().GetComponent<NinjaDash>()) dash->Wake();
            }
            forge::Tween::Move(mine->transform(), theirs->transform().position(), 0.5f, forge::Ease::InOutQuad);
        }
    }
    // The 0.5 s lunge must be over before FormatStickMen starts new moves on the same transforms.
    co_await forge::Wait(0.6f);

    if (PlayerManager* pm = PM.Get()) {
        // FormatStickMen skips index 0, so the leader, who lunged too, is put back by hand.
        if (pm->PlayerModel) pm->PlayerModel->SetLocalPosition({0, 0, 0});
        pm->FormatStickMen(false);
    }
    co_await forge::Wait(0.6f);

    if (RB) RB->SetUseGravity(true);
    co_await forge::Wait(3.0f);
    isNinjaAttack = false;
}

// The fixed step shrinks with the time scale, 0.2 * 0.02 = 0.004, so the number of physics steps
// per real second stays the same. slowMotion tells OnDisable there is something to undo.
forge::Routine PlayerController::SlowMotion(float Val, float delay) {
    forge::Time::SetTimeScale(Val);
    forge::Time::SetFixedDeltaTime(Val * timeStep);
    slowMotion = true;
    co_await forge::Wait(delay);
    forge::Time::SetTimeScale(1);
    forge::Time::SetFixedDeltaTime(timeStep);
    slowMotion = false;
}

void PlayerController::OnDisable() {
    // The slow motion is global: a commander that goes away in the middle of one (the level is
    // replaced) must not leave the whole game slowed down.
    if (!slowMotion) return;
    slowMotion = false;
    forge::Time::SetTimeScale(1);
    forge::Time::SetFixedDeltaTime(timeStep);
}

// The parameter hides the member Target, so the aimed enemy is untouched. The rig is looked up
// again after each wait because it may be gone, and the camera returns to what it followed at the
// call.
forge::Routine PlayerController::LookAtObject(forge::Ref<forge::Transform> Target, float Delay) {
    CameraManager* rig = CameraManager::cm.Get();
    forge::Ref<forge::Transform> remembered = rig ? rig->camControl.CameraTarget : nullptr;
    co_await forge::EndOfFrame();
    if ((rig = CameraManager::cm.Get())) rig->camControl.CameraTarget = Target;
    co_await forge::Wait(Delay);
    if ((rig = CameraManager::cm.Get())) rig->camControl.CameraTarget = remembered;
}

// Sinking calls this with true, an empty squad with false. isDead lets one call through and is set
// before GameManager is told, so a nested call cannot report a second result.
void PlayerController::Dead(bool Sinking) {
    if (isDead) return;
    Defeated = true;
    if (Sinking) {
        if (ObjectPooler* pool = ObjectPooler::Instance.Get())
            pool->Instantiat("Splash", transform().position() + forge::Vec3::up * 1.5f);
        if (forge::Animator* anim = CharacterAnimatore.Get()) {
            if (auto* leader = anim->gameObject().GetComponent<SoldierController>())
                if (leader->Body) leader->Body->SetActive(false);
            anim->SetBool("Tpos", true);
            anim->SetBool("Dead", true);
        }
    }
    isDead = true;
    if (GameManager* gm = GameManager::inst.Get()) {
        if (isFinal)
            gm->Win();
        else
            gm->Lose();
    }
}

FORGE_COMPONENT(PlayerController);
FORGE_SERVICE(PlayerController, init);

}  // namespace game
