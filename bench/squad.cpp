// The squad battle's two hot moments on the real squad scene, each against a baseline of the
// same work without the game code, in the same run.
//
//   MakeSoldiers          an X3 gate on a squad of 100: MakeSoldiers(200), pool hand-outs,
//                         set-up of each soldier, "+1" labels and the re-forming tweens.
//   PlainActivations      the same 200 soldier copies and 299 label copies switched on, and
//                         299 local-move tweens started, with no game code.
//   FightFrame/n          one frame of a gunfight: n player soldiers against n/3 enemies, both
//                         squads firing volleys, bullets in flight, hits taken (nobody dies,
//                         so every frame is alike).
//   RawFightFrame/n       the same scene's Bullet world stepped directly, plus a plain loop
//                         moving the same transforms (the bullets in flight along their
//                         forward for as many steps as the fight's shots last, then fired
//                         again from where they were fired; every other transform, the
//                         soldiers that turn to shoot and the characters' bones among them,
//                         set to the local poses the fight's own frames gave it), each moved
//                         one handed to Bullet as the engine hands it over (RawPoses.h,
//                         RawShots.h, RawMoves.h).
//
// Goals: MakeSoldiers / PlainActivations at most 1.5; FightFrame / RawFightFrame at most 1.5;
// FightFrame/300 / FightFrame/150 at most 2.2.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhaseShares.h"
#include "Ratios.h"
#include "RawMoves.h"
#include "RawPoses.h"
#include "RawShots.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Tween.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/BulletScript.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/PlayerController.h"
#include "game/squad/PlayerManager.h"
#include "game/squad/SoldierController.h"

namespace {

using game::ObjectPooler;
using game::PlayerManager;

constexpr float kStep = 0.02f;  // one physics step per frame, so frames are alike
constexpr int kFightFrames = 300;  // timed frames of a fight, from the same moment each time

std::unique_ptr<forge::World> LoadSquadScene() {
    auto world = std::make_unique<forge::World>(forge::WorldSettings{.frameTime = kStep, .fixedDeltaTime = kStep});
    world->SetInputSource(std::make_unique<forge::ScriptedInput>());
    forge::Content content{FORGE_CONTENT_DIR};
    auto loaded = forge::LoadScene(*world, content, "scenes/squad_test.json");
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        std::abort();
    }
    world->StepFrames(3);
    return world;
}

// Takes the squad back to `size` without the game's removal path, so that the next
// MakeSoldiers starts from the same state: the newest soldiers and every label are switched
// off, every tween stopped.
void ResetSquad(forge::World& world, PlayerManager& squad, size_t size) {
    while (squad.Soldiers.size() > size) {
        squad.Soldiers.back()->SetActive(false);
        squad.Soldiers.pop_back();
    }
    for (auto& label : ObjectPooler::Instance->CopiesOf("+1")) label->SetActive(false);
    forge::Tween::KillAll();
    // A second of play in between, as between two gates: the sounds of the last one end.
    world.StepSeconds(1);
}

void MakeSoldiers(benchmark::State& state) {
    auto world = LoadSquadScene();
    PlayerManager& squad = *PlayerManager::init;
    squad.MakeSoldiers(99);
    world->StepSeconds(1.5f);
    ResetSquad(*world, squad, 100);
    // Once round the whole pool first: a copy's first hand-out to the squad moves it from the
    // pool's holder to the commander (its colliders re-attached), which a squad in play has
    // long done. The baseline parks its copies under the commander before timing, too.
    for (size_t handed = 0; handed < ObjectPooler::Instance->CopiesOf("Soldier").size(); handed += 200) {
        squad.MakeSoldiers(200);
        ResetSquad(*world, squad, 100);
    }
    for (auto _ : state) {
        squad.MakeSoldiers(200);
        state.PauseTiming();
        ResetSquad(*world, squad, 100);
        state.ResumeTiming();
    }
}

// The pool hands its copies out in turn, so a burst of 200 takes copies that sat parked since
// their last turn, not the same warm 200 every time; the baseline takes its copies in turn too,
// from every parked soldier and every label.
void PlainActivations(benchmark::State& state) {
    auto world = LoadSquadScene();
    forge::Transform& commander = game::PlayerController::init->transform();
    std::vector<forge::GameObject*> parked, allLabels;
    for (auto& s : ObjectPooler::Instance->CopiesOf("Soldier"))
        if (!s->activeSelf()) {
            s->transform().SetParent(&commander, false);
            parked.push_back(s.Get());
        }
    for (auto& l : ObjectPooler::Instance->CopiesOf("+1")) allLabels.push_back(l.Get());
    size_t nextSoldier = 0, nextLabel = 0;
    std::vector<forge::GameObject*> soldiers, labels;
    for (auto _ : state) {
        state.PauseTiming();
        soldiers.clear();
        labels.clear();
        for (int i = 0; i < 200; ++i) soldiers.push_back(parked[nextSoldier++ % parked.size()]);
        for (int i = 0; i < 299; ++i) labels.push_back(allLabels[nextLabel++ % allLabels.size()]);
        state.ResumeTiming();
        for (forge::GameObject* s : soldiers) s->SetActive(true);
        for (forge::GameObject* l : labels) l->SetActive(true);
        float x = 0;
        for (forge::GameObject* s : soldiers) forge::Tween::LocalMove(s->transform(), {x += 0.01f, 0, 1}, 0.5f, forge::Ease::OutBack);
        for (int i = 0; i < 99; ++i) forge::Tween::LocalMove(soldiers[size_t(i)]->transform(), {x += 0.01f, 0, 2}, 0.5f, forge::Ease::OutBack);
        state.PauseTiming();
        for (forge::GameObject* s : soldiers) s->SetActive(false);
        for (forge::GameObject* l : labels) l->SetActive(false);
        forge::Tween::KillAll();
        world->StepSeconds(1);
        state.ResumeTiming();
    }
}

// A gunfight in steady state: the commander inside the enemy squad's trigger, both squads
// firing, and every soldier too tough to die.
std::unique_ptr<forge::World> Fight(int players) {
    auto world = LoadSquadScene();
    PlayerManager& squad = *PlayerManager::init;
    squad.MakeSoldiers(players - 1);
    game::EnemyManager* enemy = nullptr;
    for (auto* e : world->FindObjectsOfType<game::EnemyManager>())
        if (e->gameObject().name == "EnemyGunfight") enemy = e;
    enemy->MakeStickMen(players / 3 - enemy->NumberOfSoldiers);
    world->StepSeconds(1);
    game::PlayerController::init->transform().SetPosition({0, 0, 48 - 6.9f});
    for (auto* s : world->FindObjectsOfType<game::SoldierController>()) s->Health = 1 << 30;
    world->StepSeconds(3);
    if (!squad.AttackEnemy || !enemy->AttackEnemy) std::abort();
    return world;
}

void FightFrame(benchmark::State& state) {
    auto world = Fight(static_cast<int>(state.range(0)));
    for (auto _ : state) world->Step();
}

void RawFightFrame(benchmark::State& state) {
    // How many bullets the timed frames of the fight hold in flight and how long a shot lasts
    // there, watched over those very frames on a copy of the same moment. The baseline keeps
    // that many in flight: the count at the moment it starts can be well off it, as volleys go
    // out every few frames.
    double fired = 0, inFlight = 0;
    {
        auto probe = Fight(static_cast<int>(state.range(0)));
        benchraw::WatchShots(*probe, kFightFrames, nullptr, fired, inFlight);
    }
    const int life = fired > 0 ? std::max(1, static_cast<int>(std::lround(inFlight / fired))) : 1;
    const auto flying = static_cast<size_t>(std::lround(inFlight / kFightFrames));
    // What the fight's frames move, taken from another copy of the same moment: the bullets'
    // flight is watched on this one, up to where the baseline starts.
    std::unique_ptr<benchraw::RawMoves> moves;
    {
        auto probe = Fight(static_cast<int>(state.range(0)));
        benchraw::ShotLifeSteps(*probe, 50);
        std::vector<forge::Transform*> everyBullet;
        for (auto& b : ObjectPooler::Instance->CopiesOf("Bullet")) everyBullet.push_back(&b->transform());
        moves = std::make_unique<benchraw::RawMoves>(*probe, 60, everyBullet);
    }
    auto world = Fight(static_cast<int>(state.range(0)));
    benchraw::ShotStarts starts;
    benchraw::ShotLifeSteps(*world, 50, &starts);
    moves->Bind(*world);
    std::vector<forge::Transform*> bullets, everything;
    btDiscreteDynamicsWorld& bullet = world->GetSystem<forge::PhysicsWorld>().bulletWorld();
    bullets = benchraw::BulletsInFlight(*world, starts, flying);
    for (const auto& o : world->Objects()) everything.push_back(&o->transform());
    benchraw::RawPoses poses(bullet, everything);
    benchraw::RawShots shots(bullets, life, &starts);
    for (auto _ : state) {
        shots.Step(poses, 50 * kStep);
        moves->Step();
        poses.Sync();
        bullet.stepSimulation(kStep, 0, kStep);
        benchmark::ClobberMemory();
    }
    state.counters["bullets"] = static_cast<double>(bullets.size());
    state.counters["posed"] = static_cast<double>(poses.size());
    state.counters["shot_steps"] = life;
    state.counters["refired"] = static_cast<double>(shots.FromWhereFired());
    state.counters["moved"] = moves->PerFrame();
    state.counters["bones"] = moves->BonesPerFrame();
}

BENCHMARK(MakeSoldiers)->Iterations(40)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainActivations)->Iterations(40)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// Nine repetitions a side: with five, the growth line below swung by a tenth between runs.
BENCHMARK(FightFrame)->Arg(150)->Arg(300)->Iterations(kFightFrames)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFightFrame)->Arg(150)->Arg(300)->Iterations(kFightFrames)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (int n : {150, 300}) {
        auto world = Fight(n);
        const std::string label = "fight frame " + std::to_string(n) + " v " + std::to_string(n / 3);
        benchphases::Print(label.c_str(), *world, 150);
    }
    benchratio::AtMost("MakeSoldiers/iterations:40/repeats:9", "PlainActivations/iterations:40/repeats:9", 1.5, "MakeSoldiers(200) on 100 against plain activations + tweens");
    benchratio::AtMost("FightFrame/300/iterations:300/repeats:9", "RawFightFrame/300/iterations:300/repeats:9", 1.5, "fight frame 300 v 100 against raw Bullet step + transform loop");
    benchratio::AtMost("FightFrame/150/iterations:300/repeats:9", "RawFightFrame/150/iterations:300/repeats:9", 1.5, "fight frame 150 v 50 against raw Bullet step + transform loop");
    benchratio::AtMost("FightFrame/300/iterations:300/repeats:9", "FightFrame/150/iterations:300/repeats:9", 2.2, "fight frame growth, 2N against N");
    // The fight itself grows faster than its size: twice the shooters fire through a crowd
    // half as wide again, so bullets meet more soldiers each. The raw step shows how much of
    // the growth above is the scene's own.
    benchratio::Shows("RawFightFrame/300/iterations:300/repeats:9", "RawFightFrame/150/iterations:300/repeats:9",
                      "raw fight frame growth, 2N against N");
    return benchratio::Main(argc, argv);
}
