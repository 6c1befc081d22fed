/*
 * Drives the runner from the first touch to the win, with a chain of parts that follows its
 * recorded x positions. Update calls Control, which waits for a touch, then moves the runner, its
 * history and its parts in that order. Grow appends parts to Raw; RemoveBody takes them out, and
 * TurnOffAfter hides them and puts them in Trash, where Grow looks first. FinishScenario ends the
 * steering and leads to the win.
 */
#include "game/runner/PlayerScript.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "engine/audio/Haptics.h"
#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/services/CameraManager.h"
#include "game/services/CommentSystem.h"
#include "game/services/ObjectPooler.h"
#include "game/services/ReactionsManager.h"
#include "game/ui/SpeedLinesScritp.h"

namespace game {

forge::Slot<PlayerScript> PlayerScript::init;

namespace {
// Gives the pointer's x as a share of the screen width, so steering does not depend on the
// resolution: 270 on a width of 1080 is 0.25. A width of zero gives 0.
float PointerFraction() {
    const int width = forge::Screen::Width();
    return width > 0 ? forge::Input::MousePosition().x / static_cast<float>(width) : 0.0f;
}
}  // namespace

void PlayerScript::Awake() { init = this; }

void PlayerScript::Listen(forge::Listeners<PlayerScript>& on) { on(GameManager::onLose, &PlayerScript::Lost); }

void PlayerScript::Lost() {
    Stopped = true;
    // Nor does it touch anything more: the level made in place of this one appears while this
    // runner still stands where it stopped (inside a saw, say) until the end of that frame.
    for (forge::Collider* collider : gameObject().GetComponents<forge::Collider>()) collider->SetEnabled(false);
}

void PlayerScript::Start() {
    // The history starts with the current x alone, so the initial parts all line up with the
    // runner.
    PosHisto.assign(1, transform().position().x);
    for (int i = 0; i < InitialCount; ++i) Grow(false);
    if (CameraManager* rig = CameraManager::cm.Get()) rig->camControl.CameraTarget = &transform();
    speedLine = SpeedLinesScritp::Inst.Get();
    if (SpeedLinesScritp* lines = speedLine.Get()) lines->Hide();
    rig = gameObject().GetComponentInChildren<forge::Animator>();
}

void PlayerScript::Update() {
    Control();
    if (forge::Animator* animator = rig.Get()) {
        // A finished runner stands still from FinalZPos on, the same bound at which MainMovement
        // stops moving it forward.
        const bool running = StartPlaying && !Stopped && !(Finished && transform().position().z >= FinalZPos);
        animator->SetFloat("Speed", running ? 1.0f : 0.0f);
    }
}

void PlayerScript::Control() {
    if (Stopped) return;
    if (!StartPlaying) {
        WaitingToStart();
        return;
    }
    // The runner moves first, so the history and the parts work from this frame's position.
    MainMovement();
    FollowPositionsControl();
    BodyUpdate();
}

void PlayerScript::WaitingToStart() {
    if (!forge::Input::GetMouseButtonDown(0)) return;
    // A press on a screen control (the upgrade menu's buttons) or on a panel that covers the
    // road (the gift popup's bands) belongs to the screen, not to the first touch of the run:
    // the run must not start behind a popup that is still asking.
    if (forge::UISystem* ui = world().FindSystem<forge::UISystem>()) {
        if (ui->WidgetAt(world().input().pointerPosition)) return;
    }
    // The drag is measured from this touch, so the run does not open with a jump to the side.
    initPos = PointerFraction();
    StartPlaying = true;
    if (GameManager* gm = GameManager::inst.Get()) gm->StartGame();
}

void PlayerScript::MainMovement() {
    forge::Transform& self = transform();
    const float dt = forge::Time::DeltaTime();
    if (forge::Input::GetMouseButtonDown(0)) initPos = PointerFraction();
    if (forge::Input::GetMouseButton(0)) {
        CurrentPos = PointerFraction();
        if (Finished) {
            // After the finish a held pointer no longer steers but brings the runner back to x =
            // 0.
            Xpos = 0;
        } else {
            // A negative MaxXPos counts as 0, since clamp needs a low bound no higher than the
            // high one. With a sensitivity of 10, a drag across 0.1 of the screen shifts the
            // target by 1 unit.
            const float limit = std::max(0.0f, MaxXPos);
            Xpos = std::clamp(Xpos + (CurrentPos - initPos) * XmovementSensitivity, -limit, limit);
        }
        forge::Vector3 p = self.position();
        // Xpos is the target; the runner closes in on it at XmovementSpeed, however fast the drag
        // was.
        p.x = forge::MoveTowards(p.x, Xpos, XmovementSpeed * dt);
        self.SetPosition(p);
        // The drag is measured frame to frame.
        initPos = CurrentPos;
        // Control calls this again in the same frame, so the history timer takes two steps per
        // frame while the pointer is held.
        FollowPositionsControl();
    }
    // Forward in the runner's own axes, so a turned level runs along its own road.
    if (Finished) {
        if (self.position().z < FinalZPos) self.Translate(self.forward() * (FinalSpeed * dt));
    } else {
        self.Translate(self.forward() * ((ForwardSpeed + SpeedUpValue + CurrentLevelAddedSpeed) * dt));
    }
}

// Records the runner's x, newest first, on the call after the timer has reached HistoryTimer. The
// trim comes before the insert, so with a limit of 100 the list peaks at 101.
void PlayerScript::FollowPositionsControl() {
    if (static_cast<int>(PosHisto.size()) > MaxPositionHistory && !PosHisto.empty()) PosHisto.pop_back();
    if (ht < HistoryTimer) {
        ht += forge::Time::DeltaTime();
    } else {
        PosHisto.insert(PosHisto.begin(), transform().position().x);
        ht = 0;
    }
}

// A part reads the entry index * Gap steps back, so parts further along repeat the runner's turns
// later: with Gap 5, part 2 reads entry 10. Where the history is still too short, the oldest entry
// serves.
float PlayerScript::HistoryFor(size_t index) const {
    if (PosHisto.empty()) return transform().position().x;
    const size_t gap = static_cast<size_t>(std::max(0, Gap));
    return PosHisto[std::min(index * gap, PosHisto.size() - 1)];
}

void PlayerScript::BodyUpdate() {
    const float dt = forge::Time::DeltaTime();
    const forge::Vector3 runner = transform().position();
    const float step = XBodySpeed * dt;
    // The share of the turn made this frame, held to at most 1 so a long frame cannot overshoot:
    // XBodySpeed 0.5 at 0.02 s gives 0.5, half the way.
    const float turn = std::clamp(XBodySpeed * 50 * dt, 0.0f, 1.0f);
    forge::Vector3 previous = runner;
    for (size_t i = 0; i < Raw.size(); ++i) {
        forge::Transform* part = Raw[i].Get();
        // A destroyed part is passed over but keeps its index, so the parts after it do not close
        // the gap.
        if (!part) continue;
        const forge::Vector3 place(HistoryFor(i), runner.y, runner.z + ForwardGap * static_cast<float>(i));
        const forge::Vector3 at = forge::MoveTowards(part->position(), place, step);
        const forge::Vector3 facing = place - previous;
        // Part 0 shares the runner's y and z, so with an equal x there is no direction to look
        // along, and the rotation stays as it is.
        if (glm::dot(facing, facing) > 1e-12f) {
            part->SetPositionAndRotation(at, forge::Slerp(part->rotation(), forge::LookRotation(facing), turn));
        } else {
            part->SetPosition(at);
        }
        previous = at;
    }
}

// Adds one part at the end of the chain, reused if Trash holds a live one and otherwise copied
// from bodyPart. If no copy can be made, the chain stays unchanged.
void PlayerScript::Grow(bool) {
    forge::GameObject* part = nullptr;
    bool reused = false;
    // Parts put aside by RemoveBody come back before any new copy is made.
    while (!Trash.empty() && !part) {
        part = Trash.front().Get();
        if (!part) Trash.erase(Trash.begin());
        else reused = true;
    }
    if (!part) part = bodyPart.Instantiate(world(), transform().parent());
    if (!part) return;
    part->SetActive(true);
    CurrentRawIndex = static_cast<int>(Raw.size());
    const forge::Vector3 runner = transform().position();
    part->transform().SetPosition({HistoryFor(static_cast<size_t>(CurrentRawIndex)), runner.y,
                                   runner.z + ForwardGap * static_cast<float>(CurrentRawIndex)});
    Raw.emplace_back(&part->transform());
    // The reused part is still the front entry, because the loop dropped the dead ones ahead of
    // it.
    if (reused) Trash.erase(Trash.begin());
    forge::Haptics::Pulse();
    UpdateCameraDistance();
}

// Works from the whole chain length, not step by step, so parts lost earlier are accounted for at
// the next growth. Ten parts give 1 - 3 = -2.
void PlayerScript::UpdateCameraDistance() {
    if (CameraManager* rig = CameraManager::cm.Get())
        rig->camControl.CameraDistance = 1 - 0.3f * static_cast<float>(Raw.size());
}

void PlayerScript::RemoveBody(forge::GameObject& O, float TurnOffDelay) {
    auto it = std::find_if(Raw.begin(), Raw.end(), [&](const forge::Ref<forge::Transform>& t) {
        return t.Get() == &O.transform();
    });
    if (it == Raw.end()) return;
    // The part leaves the chain now, and those after it move up one place, while the object itself
    // stays visible until the delay ends.
    Raw.erase(it);
    StartRoutine(TurnOffAfter(forge::Ref<forge::GameObject>(&O), TurnOffDelay));
}

void PlayerScript::RemoveBody(int I, float TurnOffDelay, bool Hide) {
    if (Raw.empty() || I < 0 || I >= static_cast<int>(Raw.size())) return;
    forge::Transform* part = Raw[static_cast<size_t>(I)].Get();
    Raw.erase(Raw.begin() + I);
    if (Hide && part) StartRoutine(TurnOffAfter(forge::Ref<forge::GameObject>(&part->gameObject()), TurnOffDelay));
}

forge::Routine PlayerScript::TurnOffAfter(forge::Ref<forge::GameObject> Obj, float T) {
    co_await forge::Wait(T);
    forge::GameObject* part = Obj.Get();
    // The part may have been destroyed during the wait.
    if (!part) co_return;
    part->SetActive(false);
    // Once hidden it may be reused; a part somehow back in the chain is not put aside twice.
    const bool inChain = std::any_of(Raw.begin(), Raw.end(), [&](const forge::Ref<forge::Transform>& t) {
        return t.Get() == &part->transform();
    });
    const bool inTrash = std::any_of(Trash.begin(), Trash.end(), [&](const forge::Ref<forge::GameObject>& g) {
        return g.Get() == part;
    });
    if (!inChain && !inTrash) Trash.emplace_back(part);
}

// Count is the factor, so Count - 1 times the present length is added: 3 on a chain of 4 adds 8
// parts. A factor of 1 or less, or an empty chain, changes nothing.
void PlayerScript::MultipleBy(int Count) {
    if (Count - 1 <= 0 || Raw.empty()) return;
    StartRoutine(MultipleBuyDelay(Count - 1));
    StartRoutine(SpeedUpFor(2));
}

forge::Routine PlayerScript::MultipleBuyDelay(int Count) {
    if (CommentSystem* comments = CommentSystem::Com.Get()) comments->Comment("X" + std::to_string(Count + 1), 2);
    // The length is fixed before growing; a limit read from Raw in the loop would move ahead with
    // each part added.
    const size_t n = Raw.size();
    if (SpeedLinesScritp* lines = speedLine.Get()) lines->Show();
    for (int k = 0; k < Count; ++k) {
        for (size_t i = 0; i < n; ++i) {
            Grow(false);
            co_await forge::Wait(0.1f);
        }
    }
    if (ReactionsManager* reactions = ReactionsManager::init.Get()) {
        if (!Raw.empty()) {
            if (forge::Transform* last = Raw.back().Get())
                reactions->EmojyType(true, last->position() + forge::Vec3::up * 2.0f);
        }
    }
    co_await forge::Wait(0.5f);
}

forge::Routine PlayerScript::SpeedUpFor(float T) {
    float elapsed = 0;
    while (elapsed < T) {
        const float dt = forge::Time::DeltaTime();
        // The share of the remaining gap is capped at 1, so a long frame lands on SpeedUpSpeed and
        // not past it: 0.01 s covers half the gap, 0.02 s or more all of it.
        SpeedUpValue += (SpeedUpSpeed - SpeedUpValue) * std::min(1.0f, std::max(0.0f, 50 * dt));
        co_await forge::NextFrame();
        elapsed += forge::Time::DeltaTime();
    }
}

void PlayerScript::SetForwardSpeed(float Speed) {
    // NaN and infinity leave the old speed in place, and a negative speed becomes 0.
    if (std::isfinite(Speed)) ForwardSpeed = std::max(0.0f, Speed);
}

void PlayerScript::FinishScenario() {
    // A second call does nothing, so the level money and the win are not granted twice.
    if (Finished) return;
    Finished = true;
    StartRoutine(FinalScenario());
}

forge::Routine PlayerScript::FinalScenario() {
    // Counted before the wait, so parts lost during it do not lower the reward: 7 parts give 70.
    Progress::AddLevelMoney(10 * static_cast<int>(Raw.size()));
    co_await forge::Wait(0.8f);
    if (ObjectPooler* pooler = ObjectPooler::Instance.Get()) pooler->Instantiat("Confetti", transform().position());
    if (GameManager* gm = GameManager::inst.Get()) gm->Win();
}

FORGE_COMPONENT(PlayerScript);
FORGE_SERVICE(PlayerScript, init);

}  // namespace game
