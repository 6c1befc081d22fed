/*
 * Keeps the player's squad as an ordered list, leader first, and each frame copies the commander's
 * movement and facing to the others, probes for water under the squad's rim and fires volleys
 * during an attack. Changes to the list bump roster, which makes the animation pass visit everyone
 * again, and go through DisplaySoldiersCount, which reports an empty squad as dead.
 * PlayerController brings in gates and enemies; this class calls it back when the enemies run out
 * or the squad is gone.
 */
#include "game/squad/PlayerManager.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/services/AudioSystem.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/PlayerController.h"
#include "game/squad/SoldierController.h"
#include "game/ui/ShowScore.h"

namespace game {

forge::Slot<PlayerManager> PlayerManager::init;

namespace {

SoldierController* SoldierOf(const forge::Ref<forge::GameObject>& go) {
    forge::GameObject* g = go.Get();
    return g ? g->GetComponent<SoldierController>() : nullptr;
}

// Bit for bit, so that a -0 replacing a 0 is still written: what the Animator holds must be
// exactly what was given.
bool SameBits(const forge::Vector2& a, const forge::Vector2& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

bool SameBits(const forge::Quaternion& a, const forge::Quaternion& b) {
    for (int i = 0; i < 4; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

void PlaySound(const char* name) {
    if (AudioSystem* audio = AudioSystem::init.Get()) audio->PlaySound(name, 0.5f, 1.0f);
}

}  // namespace

void PlayerManager::Awake() { init = this; }

forge::MaterialPtr PlayerManager::SquadMaterial() const {
    // Materials are shared and edited through their renderers; the asset only hands them out
    // as const.
    return std::const_pointer_cast<forge::Material>(SoldiersColor.Shared());
}

// The list starts over with just the leader. MaxWeapons is the last index, so 4 weapons give 3.
// With no PlayerModel the list stays empty, and the count of 0 ends in Dead.
void PlayerManager::Start() {
    ++roster;
    Soldiers.clear();
    forge::GameObject* leader = PlayerModel ? &PlayerModel->gameObject() : nullptr;
    if (leader) Soldiers.emplace_back(leader);
    if (SoldierController* s = leader ? leader->GetComponent<SoldierController>() : nullptr) {
        s->SetSoldierColor(SquadMaterial(), true);
        s->SetSoldierTag("Soldier");
        s->_PlayerManager = this;
        s->_EnemyManager.Reset();
        MaxWeapons = static_cast<int>(s->Weapons.size()) - 1;
    }
    DisplaySoldiersCount();
    DisplaySoldiersLevel();
}

void PlayerManager::Update() {
    if (forge::Input::GetKeyDown(forge::Key::Q)) MakeSoldiers(5);
    if (forge::Input::GetKeyDown(forge::Key::T))
        for (SoldierController* s : world().FindObjectsOfType<SoldierController>()) s->Shoot(nullptr, 0, false);
    UpdateStickMenAnimation();
    Raycasting();
    if (!AttackEnemy) return;
    // Each weapon level adds a fifth to the rate of fire: level 0 waits the full ShootFreq, level
    // 5 half of it.
    const float interval = ShootFreq / (1 + 0.2f * static_cast<float>(CurrenWeaponIndex));
    if (ShootTiming < interval) {
        ShootTiming += world().time().deltaTime;
    } else {
        ShootTiming = 0;
        ShootEnemy();
    }
}

// Everyone aims at the last enemy in the list. The second argument of Shoot spreads the squad over
// 0 to 1: 4 soldiers get 0, 0.25, 0.5 and 0.75. An empty or lost list ends the attack through the
// commander, which calls CollideWithEnemy to clear it here.
void PlayerManager::ShootEnemy() {
    SoldierList* enemies = Enemies.Get();
    if (!enemies || enemies->empty()) {
        if (_PlayerController) _PlayerController->StartAttacking(false, nullptr);
        return;
    }
    forge::GameObject* target = enemies->back().Get();
    forge::Ref<forge::Transform> aim = target ? forge::Ref<forge::Transform>(&target->transform()) : nullptr;
    const float step = NumberOfSoldiers > 0 ? 1.0f / static_cast<float>(NumberOfSoldiers) : 0.0f;
    for (size_t i = 0; i < Soldiers.size(); ++i)
        if (SoldierController* s = MemberAt(i)) s->Shoot(aim, static_cast<float>(i) * step, false);
}

void PlayerManager::MakeSoldiers(int Count) {
    ++roster;
    if (Count <= 0) {
        // Removal stops two short of the list size, so -10 on a squad of 10 removes 8. For 0, or
        // for a squad of one or two, k is not positive and the loop does nothing.
        const int k = std::min(-Count, static_cast<int>(Soldiers.size()) - 2);
        forge::Log("Remove " + std::to_string(k));
        for (int i = 0; i < k; ++i) RemoveSoldier();
    } else {
        ObjectPooler* pool = ObjectPooler::Instance.Get();
        forge::Transform* player = Player.Get();
        const forge::Vector3 at = PlayerModel ? PlayerModel->position() : transform().position();
        const forge::Quaternion rotation = player ? player->rotation() : forge::IdentityRotation();
        const forge::MaterialPtr material = SquadMaterial();
        const int room = std::max(MaxSoldiers - static_cast<int>(Soldiers.size()), 0);
        if (Count > room) {
            // The squad is full: the gain is cut, and the squad says so where the player looks.
            ShowLabel("LV", at + forge::Vec3::up * 3.0f, "MAX", {1, 1, 1, 1}, false);
            Count = room;
        }
        for (int i = 0; i < Count; ++i) {
            forge::GameObject* go = pool ? pool->Instantiat("Soldier", at, rotation, player) : nullptr;
            if (!go) continue;
            if (SoldierController* s = go->GetComponent<SoldierController>()) {
                s->SetSoldierColor(material, true);
                s->SetSoldierTag("Soldier");
                s->_PlayerManager = this;
                s->_EnemyManager.Reset();
                s->CantShoot = false;
                // The place it is about to take, so the first recruit gets 1. Later removals do
                // not renumber it; squadPlace follows the list instead.
                s->SoldierIndex = static_cast<int>(Soldiers.size());
                s->UnactiveColor = UnactiveColor;
                s->SetWeapon(CurrenWeaponIndex, false);
            }
            Soldiers.emplace_back(go);
            PlaySound("PowerUp");
        }
    }
    DisplaySoldiersCount();
    FormatStickMen(true);
}

void PlayerManager::ShowLabel(const char* tag, const forge::Vector3& position, const std::string& text,
                              forge::Color color, bool ownColor) {
    ObjectPooler* pool = ObjectPooler::Instance.Get();
    forge::GameObject* label = pool ? pool->Instantiat(tag, position) : nullptr;
    ShowScore* score = label ? label->GetComponent<ShowScore>() : nullptr;
    if (!score) return;
    if (ownColor)
        score->SetString(text);
    else
        score->SetString(text, color);
}

// Lays the squad out as a spiral around the leader, who is skipped. Radius is the angle in radians
// from one soldier to the next, and the square root keeps the density even: with DistanceFactor 1,
// soldier 4 stands at 2 and soldier 9 at 3. XMultiplayer widens x as it narrows z, so 1.2 scales
// them by 1.2 and 0.8.
void PlayerManager::FormatStickMen(bool showEffect) {
    const forge::Vector3 leaderWorld = PlayerModel ? PlayerModel->position() : transform().position();
    const float y = PlayerModel ? PlayerModel->localPosition().y : 0.0f;
    for (size_t i = 1; i < Soldiers.size(); ++i) {
        forge::GameObject* go = Soldiers[i].Get();
        if (!go) continue;
        const float r = DistanceFactor * std::sqrt(static_cast<float>(i));
        const float a = Radius * static_cast<float>(i);
        const forge::Vector3 place{XMultiplayer * r * std::cos(a), y, (2 - XMultiplayer) * r * std::sin(a)};
        forge::Tween::LocalMove(go->transform(), place, 0.5f, forge::Ease::OutBack);
        if (showEffect) ShowLabel("+1", leaderWorld + place + forge::Vec3::up * 2.0f, "+1", {}, true);
    }
}

// Takes the last soldier, who has the widest place in the spiral, and never the leader. The
// reference is copied first because pop_back destroys the list's own.
void PlayerManager::RemoveSoldier() {
    if (Soldiers.size() <= 1) return;
    ++roster;
    forge::Ref<forge::GameObject> last = Soldiers.back();
    Soldiers.pop_back();
    if (forge::GameObject* go = last.Get()) {
        go->SetActive(false);
        ShowLabel("+1", go->transform().position() + forge::Vec3::up * 3.0f, "-1", {1, 0, 0, 1}, false);
    }
    FormatStickMen(false);
    DisplaySoldiersCount();
}

// Takes a soldier out from any place, the leader's included, so unlike the other removals it can
// empty the squad and lead to Dead. It neither hides the object nor re-forms the squad.
void PlayerManager::RemoveSoldier(forge::GameObject* Go) {
    if (!Go) return;
    auto it = std::find(Soldiers.begin(), Soldiers.end(), Go);
    if (it == Soldiers.end()) return;
    ++roster;
    Soldiers.erase(it);
    DisplaySoldiersCount();
}

// Must follow each change to Soldiers: PlayerController reads NumberOfSoldiers to decide whether
// the commander hops or sinks, and ShootEnemy uses it for its spread.
void PlayerManager::DisplaySoldiersCount() {
    NumberOfSoldiers = static_cast<int>(Soldiers.size());
    if (SoldiersCount) SoldiersCount->text = std::to_string(NumberOfSoldiers);
    if (NumberOfSoldiers <= 0) Dead();
}

void PlayerManager::DisplaySoldiersLevel() {
    for (size_t i = 0; i < LevelSigne.size(); ++i)
        if (forge::GameObject* sign = LevelSigne[i].Get()) sign->SetActive(static_cast<int>(i) == CurrenWeaponIndex);
}

void PlayerManager::Dead() {
    Defeated = true;
    if (Player)
        if (auto* rb = Player->gameObject().GetComponent<forge::Rigidbody>()) rb->SetUseGravity(false);
    if (_PlayerController) _PlayerController->Dead(false);
}

// Caches the SoldierController of each place. A cached one counts only if its object still stands
// at i: after an erase at 3, place 3 still names the removed soldier, the check fails and the
// component is looked up again. i must be below Soldiers.size().
SoldierController* PlayerManager::MemberAt(size_t i) {
    if (members.size() != Soldiers.size()) members.resize(Soldiers.size());
    forge::GameObject* go = Soldiers[i].Get();
    Member& m = members[i];
    SoldierController* s = m.soldier.Get();
    if (s && &s->gameObject() == go) return s;
    s = go ? go->GetComponent<SoldierController>() : nullptr;
    m.soldier = s;
    return s;
}

// SquadMovement holds what was last written here, so other code writing these two floats would go
// unnoticed until the commander's movement changes.
void PlayerManager::FaceLikeCommander(SoldierController& s, const forge::Vector2& movement,
                                      const forge::Quaternion& facing) {
    forge::Animator* anim = s.Anim.Get();
    if (anim && !SameBits(s.SquadMovement, movement)) {
        anim->SetFloat("Y Direction", movement.y);
        anim->SetFloat("X Direction", movement.x);
        s.SquadMovement = movement;
    }
    // Only a soldier that faces elsewhere is turned: turning moves its whole rig.
    if (forge::Angle(s.transform().rotation(), facing) > 1e-3f) s.transform().SetRotation(facing);
}

// A soldier that turns itself must report here, or an unchanged pass would leave it facing its own
// way.
void PlayerManager::SoldierTurned(SoldierController& soldier) { turned.emplace_back(&soldier); }

void PlayerManager::UpdateStickMenAnimation() {
    const forge::Vector2 movement = _PlayerController ? _PlayerController->SoldierMovement : forge::Vector2(0, 0);
    const forge::Quaternion facing = PlayerModel ? PlayerModel->rotation() : forge::IdentityRotation();
    const forge::Quaternion parent = Player ? Player->rotation() : forge::IdentityRotation();
    const forge::Ref<forge::GameObject> last = Soldiers.empty() ? forge::Ref<forge::GameObject>() : Soldiers.back();
    const AnimationPass& was = lastPass;
    // The parent's rotation counts because turning it turns its children too. roster catches
    // changes that leave the size and the last soldier alike. Without a Player each frame makes a
    // full pass.
    const bool unchanged = was.valid && Player && SameBits(was.movement, movement) && SameBits(was.facing, facing) &&
                           SameBits(was.parent, parent) && was.size == Soldiers.size() && was.last == last &&
                           was.roster == roster;
    if (unchanged) {
        // The same squad under the same commander: every soldier still walks and faces as the
        // last pass left it, but for those that turned themselves since.
        for (const forge::Ref<SoldierController>& ref : turned) {
            SoldierController* s = ref.Get();
            if (!s) continue;
            const size_t i = s->squadPlace;
            // A queued soldier may have left the squad or changed place since it reported; the
            // stored place is trusted only if the list still agrees.
            if (i < 1 || i >= Soldiers.size() || Soldiers[i] != &s->gameObject()) continue;
            FaceLikeCommander(*s, movement, facing);
        }
        turned.clear();
        return;
    }
    turned.clear();
    for (size_t i = 1; i < Soldiers.size(); ++i) {
        SoldierController* s = MemberAt(i);
        if (!s) continue;
        s->squadPlace = i;
        FaceLikeCommander(*s, movement, facing);
    }
    lastPass = {true, movement, facing, parent, Soldiers.size(), last, roster};
}

void PlayerManager::Raycasting() {
    if (Defeated || Soldiers.empty()) return;
    forge::GameObject* last = Soldiers.back().Get();
    forge::Transform* leader = PlayerModel.Get();
    if (!last || !leader) return;
    // The last soldier has the widest place, so its distance gives the squad's size: at 5 from the
    // parent's origin the rim lies at 4.5. A lone leader standing on that origin gives 0, and all
    // rays fall at its feet.
    const float R = 0.9f * glm::length(last->transform().localPosition());
    const forge::Vector3 origin = leader->position();
    // Every ray of this probe lies in one box: rim rays start at most 5.2 above the leader and
    // reach 5 down, within R of it, and the look from above spans the 5 over it. With no water
    // reaching into that box no ray can find any, so none is cast: over dry ground the squad
    // costs no ray at all. A ray would have brought the physics world up to date first, and
    // what it places now rather than at the next step shows in the play, so that still happens.
    if (!water.MayReach(world(), origin + forge::Vector3(-R, -4.8f, -R), origin + forge::Vector3(R, 5.2f, R))) {
        if (FloorMasks != 0) world().GetSystem<forge::PhysicsWorld>().Flush();
        WalkingOnWater = false;
        return;
    }
    const float fromY = RimRayHeight(origin);
    bool found = false;
    for (int k = 0; static_cast<float>(k) < FallingRayDetectors; ++k) {
        // Rays stand 60 degrees apart, so 6 detectors close the circle. The first one to meet
        // water ends the search, so a frame drops one soldier at most.
        const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f;
        const forge::Vector3 from{origin.x + R * std::cos(angle), fromY, origin.z + R * std::sin(angle)};
        forge::RaycastHit hit;
        if (!forge::Physics::Raycast(from, forge::Vec3::down, 5.0f, static_cast<forge::LayerMask>(FloorMasks), hit))
            continue;
        forge::Collider* c = hit.collider.Get();
        if (!c || c->gameObject().tag != "water") continue;
        FallingAt(hit.point);
        found = true;
        break;
    }
    WalkingOnWater = found;
}

float PlayerManager::RimRayHeight(const forge::Vector3& leader) const {
    // A ray finds nothing of a volume it starts inside, so rim rays cast from a leader that has
    // sunk into deep water would miss that water and the squad would walk the bed for good.
    // Looking down from above the leader tells whether a water surface lies over it; the rim
    // rays then start as far above that surface as they start above a leader on dry ground.
    constexpr float kRayStart = 0.2f;
    // The box in Raycasting is built from these two constants and must change with them. With the
    // leader at -2 and the surface at 0, rim rays start at 0.2 instead of -1.8.
    constexpr float kProbe = 5.0f;
    forge::RaycastHit above;
    if (forge::Physics::Raycast(leader + forge::Vec3::up * kProbe, forge::Vec3::down, kProbe,
                                static_cast<forge::LayerMask>(FloorMasks), above))
        if (forge::Collider* c = above.collider.Get(); c && c->gameObject().tag == "water")
            return std::max(leader.y, above.point.y) + kRayStart;
    return leader.y + kRayStart;
}

// Drops the last soldier into the water, never the leader, since PlayerController decides how a
// lone commander hops or sinks. The next rim is then measured from the soldier before it.
void PlayerManager::FallingAt(const forge::Vector3& Pos) {
    if (Soldiers.size() <= 1) return;
    ++roster;
    forge::Ref<forge::GameObject> last = Soldiers.back();
    if (SoldierController* s = SoldierOf(last)) {
        s->GoDown(&transform(), Pos);
        if (s->Anim) s->Anim->SetBool("Tpos", true);
        s->HatEffect();
        ShowLabel("+1", s->transform().position() + forge::Vec3::up * 3.0f, "-1", {1, 0, 0, 1}, false);
    }
    Soldiers.pop_back();
    FormatStickMen(false);
    DisplaySoldiersCount();
}

void PlayerManager::UpgradeWeapon(bool Upgrade) {
    CurrenWeaponIndex += Upgrade ? 1 : -1;
    const forge::Vector3 at = (PlayerModel ? PlayerModel->position() : transform().position()) + forge::Vec3::up * 3.0f;
    if (Upgrade)
        ShowLabel("LV", at, "LEVEL UP", {1, 1, 1, 1}, false);
    else
        ShowLabel("LV", at, "LEVEL DOWN", {1, 0, 0, 1}, false);
    PlaySound(Upgrade ? "PowerUp" : "PowerDown");
    // The index may have stepped out of range here: with MaxWeapons 3, level 3 goes to 4 and back
    // to 3, with the label shown all the same. The inner max keeps the upper bound at 0 when there
    // are no weapons, as clamp needs its bounds in order.
    CurrenWeaponIndex = std::clamp(CurrenWeaponIndex, 0, std::max(MaxWeapons, 0));
    for (const auto& go : Soldiers)
        if (SoldierController* s = SoldierOf(go)) s->SetWeapon(CurrenWeaponIndex, false);
    DisplaySoldiersLevel();
}

// Only stores the state; Update fires from it. ShootTiming is not reset, so time left from an
// earlier attack counts toward the first volley.
void PlayerManager::CollideWithEnemy(bool isTrigger, SoldierListRef Enemy) {
    AttackEnemy = isTrigger;
    Enemies = Enemy;
}

FORGE_COMPONENT(PlayerManager);
FORGE_SERVICE(PlayerManager, init);

}  // namespace game
