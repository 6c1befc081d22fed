// The physics layer against raw Bullet, in the same run, on the squad battle's worst case:
// bullets (kinematic sphere triggers moved by game code) flying through two teams of soldiers
// (capsules), with a contact callback on both sides of every enter, stay and exit.
//
//   forge side   a World whose frame is one physics step: bullet movers in FixedUpdate,
//                transform sync, the Bullet step, contacts gathered from the manifolds,
//                sorted, diffed and dispatched to the listening components of both objects.
//   raw side     the same scene written directly on Bullet (the same lean world class the layer
//                steps, so both sides run the same Bullet step): bullets as kinematic
//                CF_NO_CONTACT_RESPONSE objects moved through their world transform, soldiers
//                static, the same broadphase settings, filter groups and masks, manifolds read
//                from the dispatcher, pairs sorted and diffed, one virtual call per side.
//
//   PhysicsStep/n       the forge step against the raw step, n bullets, 2 000 soldiers.
//   StepGrowth/n        n against 2n bullets, for both sides.
//   PhysicsStepParked   1 000 bullets plus 3 000 inactive pooled ones parked at one point,
//                       against 1 000 bullets alone.
//   Raycasts            2 000 downward rays through Physics::Raycast against
//                       btCollisionWorld::rayTest with ClosestRayResultCallback, same world.
//
// Before the timings both scenes are played for 300 steps side by side and the pairs they
// report compared. Goals: layer / raw at most 1.2, growth from n to 2n bullets no worse than
// n log n, parked bullets adding under 5 %.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/GridBroadphase.h"
#include "engine/physics/PairGraph.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace forge;

// ---- the scene, shared by both sides ----------------------------------------------------------

constexpr int kTeamA = 9, kTeamB = 10, kBulletsA = 11, kBulletsB = 12;
constexpr int kColumns = 40, kRowsPerTeam = 25;  // 2 000 soldiers, one metre apart
constexpr float kStep = 0.02f;
constexpr float kBulletSpeed = 15.0f;
constexpr float kSoldierRadius = 0.3f, kSoldierHeight = 1.8f, kBulletRadius = 0.1f;
constexpr int kSteps = 300;
constexpr float kTouch = 1e-3f;  // the layer's rule for a trigger pair in contact

struct Soldier {
    Vector3 position;
    int layer;
};
struct Shot {
    Vector3 position;
    float speed;  // along z; team A fires +z at team B, team B fires -z
    int layer;
};

std::vector<Soldier> Soldiers() {
    std::vector<Soldier> out;
    for (int team = 0; team < 2; ++team)
        for (int row = 0; row < kRowsPerTeam; ++row)
            for (int col = 0; col < kColumns; ++col)
                out.push_back({Vector3(static_cast<float>(col) - 20.0f, 0.9f,
                                       static_cast<float>(row + team * (kRowsPerTeam + 1))),
                               team == 0 ? kTeamA : kTeamB});
    return out;
}

std::vector<Shot> Shots(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-20.5f, 19.5f), z(-2.0f, 52.0f), y(0.6f, 1.4f);
    std::vector<Shot> out;
    for (int i = 0; i < count; ++i) {
        bool a = i % 2 == 0;
        out.push_back({Vector3(x(rng), y(rng), z(rng)), a ? kBulletSpeed : -kBulletSpeed, a ? kBulletsA : kBulletsB});
    }
    return out;
}

// Bullets leaving the field come back in at the other end, so the load stays even.
float Advance(float z, float speed) {
    z += speed * kStep;
    if (z > 52.0f) z -= 54.0f;
    if (z < -2.0f) z += 54.0f;
    return z;
}

// Each team's bullets touch the other team's soldiers only; nothing else touches anything.
bool Collides(int a, int b) {
    if (a > b) std::swap(a, b);
    return (a == kTeamA && b == kBulletsB) || (a == kTeamB && b == kBulletsA);
}

struct Tally {
    uint64_t enter = 0, stay = 0, exit = 0;
    // (bullet, soldier, step) of every enter, when verifying.
    std::vector<std::tuple<int, int, int>>* enters = nullptr;
    int step = 0;
};

// ---- forge side -------------------------------------------------------------------------------

// Bullets are root objects: their local position is their world position.
class BulletMover : public Component {
public:
    float speed = 0;
    void FixedUpdate() override {
        Transform& t = transform();
        Vector3 p = t.localPosition();
        p.z = Advance(p.z, speed);
        t.SetLocalPosition(p);
    }
};

class HitCounter : public Component {
public:
    Tally* tally = nullptr;
    int id = 0;
    bool bullet = false;
    void OnTriggerEnter(Collider& other) override {
        ++tally->enter;
        if (tally->enters && bullet)
            tally->enters->emplace_back(id, other.gameObject().GetComponent<HitCounter>()->id, tally->step);
    }
    void OnTriggerStay(Collider&) override { ++tally->stay; }
    void OnTriggerExit(Collider&) override { ++tally->exit; }
};

struct ForgeScene {
    std::unique_ptr<World> world;
    Tally tally;

    ForgeScene(int bullets, int parked) {
        WorldSettings s;
        s.frameTime = kStep;  // one physics step per frame
        s.fixedDeltaTime = kStep;
        world = std::make_unique<World>(s);
        for (int a = 0; a < 32; ++a)
            for (int b = a; b < 32; ++b)
                if (a >= kTeamA && a <= kBulletsB && b >= kTeamA && b <= kBulletsB)
                    Physics::IgnoreLayerCollision(a, b, !Collides(a, b));
        int id = 0;
        for (const Soldier& s : Soldiers()) {
            GameObject& g = world->CreateGameObject("Soldier");
            g.SetLayer(s.layer);
            g.transform().SetPosition(s.position);
            auto& c = g.AddComponent<CapsuleCollider>();
            c.SetRadius(kSoldierRadius);
            c.SetHeight(kSoldierHeight);
            auto& h = g.AddComponent<HitCounter>();
            h.tally = &tally;
            h.id = id++;
        }
        id = 0;
        for (const Shot& shot : Shots(bullets)) {
            GameObject& g = world->CreateGameObject("Bullet");
            g.SetLayer(shot.layer);
            g.transform().SetPosition(shot.position);
            auto& c = g.AddComponent<SphereCollider>();
            c.SetRadius(kBulletRadius);
            c.SetIsTrigger(true);
            g.AddComponent<BulletMover>().speed = shot.speed;
            auto& h = g.AddComponent<HitCounter>();
            h.tally = &tally;
            h.id = id++;
            h.bullet = true;
        }
        if (parked > 0) {
            // A pool's spare copies: made from a template, switched off, all at one point.
            GameObject& spare = world->CreateGameObject("PooledBullet");
            spare.SetLayer(kBulletsA);
            auto& c = spare.AddComponent<SphereCollider>();
            c.SetRadius(kBulletRadius);
            c.SetIsTrigger(true);
            spare.AddComponent<BulletMover>().speed = kBulletSpeed;
            spare.AddComponent<HitCounter>().tally = &tally;
            spare.SetActive(false);
            for (int i = 1; i < parked; ++i) world->Instantiate(spare, Vector3(0, -50, 0), IdentityRotation());
        }
    }
    void Step() { world->Step(); }
};

// ---- raw Bullet side --------------------------------------------------------------------------

struct RawReceiver {
    virtual ~RawReceiver() = default;
    virtual void Enter(RawReceiver& other) = 0;
    virtual void Stay(RawReceiver& other) = 0;
    virtual void Exit(RawReceiver& other) = 0;
    int id = 0;
    bool bullet = false;
};

struct RawCounter final : RawReceiver {
    Tally* tally = nullptr;
    void Enter(RawReceiver& other) override {
        ++tally->enter;
        if (tally->enters && bullet) tally->enters->emplace_back(id, other.id, tally->step);
    }
    void Stay(RawReceiver&) override { ++tally->stay; }
    void Exit(RawReceiver&) override { ++tally->exit; }
};

struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // The layer's own pair cache: with it, its world visits the pairs of awake objects only, and
    // both sides run the same Bullet step.
    PairGraph pairCache;
    GridBroadphase broadphase{&pairCache};  // the layer's broadphase
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};  // the layer's own kind of world
    btCapsuleShape capsule{kSoldierRadius, kSoldierHeight - 2 * kSoldierRadius};
    btSphereShape sphere{kBulletRadius};
    std::vector<std::unique_ptr<btCollisionObject>> soldiers, bullets;
    std::vector<float> speeds;
    std::vector<RawCounter> receivers;  // soldiers first, then bullets
    std::vector<uint64_t> previous, current;
    Tally tally;

    explicit RawScene(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        std::vector<Soldier> ss = Soldiers();
        std::vector<Shot> shots = Shots(count);
        receivers.resize(ss.size() + shots.size());
        auto mask = [](int layer) {
            int m = 0;
            for (int other = 0; other < 32; ++other)
                if (!(other >= kTeamA && other <= kBulletsB && layer >= kTeamA && layer <= kBulletsB) ||
                    Collides(layer, other))
                    m |= 1 << other;
            return m;
        };
        for (size_t i = 0; i < ss.size(); ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&capsule);
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(ss[i].position.x, ss[i].position.y, ss[i].position.z)));
            o->setUserIndex(static_cast<int>(i));
            world.addCollisionObject(o.get(), 1 << ss[i].layer, mask(ss[i].layer));
            o->forceActivationState(ISLAND_SLEEPING);
            receivers[i].id = static_cast<int>(i);
            receivers[i].tally = &tally;
            soldiers.push_back(std::move(o));
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&sphere);
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const Vector3& p = shots[i].position;
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            size_t r = ss.size() + i;
            o->setUserIndex(static_cast<int>(r));
            world.addCollisionObject(o.get(), 1 << shots[i].layer, mask(shots[i].layer));
            o->forceActivationState(DISABLE_DEACTIVATION);
            receivers[r].id = static_cast<int>(i);
            receivers[r].bullet = true;
            receivers[r].tally = &tally;
            speeds.push_back(shots[i].speed);
            bullets.push_back(std::move(o));
        }
    }
    ~RawScene() {
        for (auto& o : bullets) world.removeCollisionObject(o.get());
        for (auto& o : soldiers) world.removeCollisionObject(o.get());
    }

    void Step() {
        for (size_t i = 0; i < bullets.size(); ++i) {
            btVector3& origin = bullets[i]->getWorldTransform().getOrigin();
            origin.setZ(Advance(origin.z(), speeds[i]));
        }
        world.stepSimulation(kStep, 0, kStep);
        current.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < m->getNumContacts(); ++p) {
                if (m->getContactPoint(p).getDistance() <= kTouch) {
                    auto a = static_cast<uint64_t>(m->getBody0()->getUserIndex());
                    auto b = static_cast<uint64_t>(m->getBody1()->getUserIndex());
                    current.push_back(a < b ? (a << 32) | b : (b << 32) | a);
                    break;
                }
            }
        }
        std::sort(current.begin(), current.end());
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                Call(previous[i++], &RawReceiver::Exit);
            } else if (i == previous.size() || current[j] < previous[i]) {
                Call(current[j++], &RawReceiver::Enter);
            } else {
                Call(current[j++], &RawReceiver::Stay);
                ++i;
            }
        }
        previous.swap(current);
    }
    void Call(uint64_t key, void (RawReceiver::*hook)(RawReceiver&)) {
        RawReceiver& a = receivers[key >> 32];
        RawReceiver& b = receivers[key & 0xffffffffu];
        (a.*hook)(b);
        (b.*hook)(a);
    }
};

// ---- both report the same pairs ---------------------------------------------------------------

void VerifySamePairs() {
    std::vector<std::tuple<int, int, int>> ours, raw;
    ForgeScene f(1000, 0);
    RawScene r(1000);
    f.tally.enters = &ours;
    r.tally.enters = &raw;
    for (int s = 0; s < kSteps; ++s) {
        f.tally.step = r.tally.step = s;
        f.Step();
        r.Step();
    }
    std::sort(ours.begin(), ours.end());
    std::sort(raw.begin(), raw.end());
    std::set<std::pair<int, int>> oursPairs, rawPairs;
    for (auto& [b, s, t] : ours) oursPairs.insert({b, s});
    for (auto& [b, s, t] : raw) rawPairs.insert({b, s});
    bool same = ours == raw && f.tally.stay == r.tally.stay && f.tally.exit == r.tally.exit;
    std::printf("pairs over %d steps, 1 000 bullets: forge %zu pairs (%llu enter / %llu stay / %llu exit calls), "
                "raw Bullet %zu pairs (%llu / %llu / %llu): %s\n\n",
                kSteps, oursPairs.size(), static_cast<unsigned long long>(f.tally.enter),
                static_cast<unsigned long long>(f.tally.stay), static_cast<unsigned long long>(f.tally.exit),
                rawPairs.size(), static_cast<unsigned long long>(r.tally.enter),
                static_cast<unsigned long long>(r.tally.stay), static_cast<unsigned long long>(r.tally.exit),
                same ? "the same pairs, at the same steps" : "DIFFERENT");
}

// ---- timings ----------------------------------------------------------------------------------
//
// The machine is shared and its load comes in bursts, so each comparison runs both sides in
// the same benchmark, one step (or one batch of rays) after the other, each timed on its own:
// a burst slows both. Repetitions are interleaved at random and compared by their medians.

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

template <class Measured, class Baseline>
void Alternate(benchmark::State& state, Measured& measured, Baseline& baseline) {
    for (int i = 0; i < 5; ++i) {  // past the first steps, where everything is new
        measured.Step();
        baseline.Step();
    }
    double m = 0, b = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        measured.Step();
        Clock::time_point t1 = Clock::now();
        baseline.Step();
        Clock::time_point t2 = Clock::now();
        m += Seconds(t0, t1);
        b += Seconds(t1, t2);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["measured_us"] = m / n * 1e6;
    state.counters["baseline_us"] = b / n * 1e6;
    state.counters["ratio"] = m / b;
}

// PhysicsStep/n: the forge layer (measured) against raw Bullet (baseline), n bullets.
void PhysicsStep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    ForgeScene forge(n, 0);
    RawScene raw(n);
    Alternate(state, forge, raw);
    state.counters["contacts/step"] = static_cast<double>(forge.tally.stay + forge.tally.enter) / 2.0 /
                                      static_cast<double>(state.iterations() + 5);
}

// How the step grows from n to 2n bullets, the four scenes stepped in turn so that the load
// of the machine weighs on all of them alike: the layer's whole step, raw Bullet's, and the
// layer's own part (its step minus raw Bullet's).
void StepGrowth(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    ForgeScene small(n, 0), large(2 * n, 0);
    RawScene rawSmall(n), rawLarge(2 * n);
    for (int i = 0; i < 5; ++i) {
        small.Step();
        large.Step();
        rawSmall.Step();
        rawLarge.Step();
    }
    double t[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        Clock::time_point c0 = Clock::now();
        small.Step();
        Clock::time_point c1 = Clock::now();
        large.Step();
        Clock::time_point c2 = Clock::now();
        rawSmall.Step();
        Clock::time_point c3 = Clock::now();
        rawLarge.Step();
        Clock::time_point c4 = Clock::now();
        t[0] += Seconds(c0, c1);
        t[1] += Seconds(c1, c2);
        t[2] += Seconds(c2, c3);
        t[3] += Seconds(c3, c4);
    }
    state.counters["layer_growth"] = t[1] / t[0];
    state.counters["raw_growth"] = t[3] / t[2];
    state.counters["own_growth"] = (t[1] - t[3]) / (t[0] - t[2]);
}

// 1 000 bullets with 3 000 pooled ones parked (measured) against 1 000 bullets alone.
void PhysicsStepParked(benchmark::State& state) {
    ForgeScene parked(1000, 3000);
    ForgeScene plain(1000, 0);
    Alternate(state, parked, plain);
}

constexpr int kRays = 2000;

// The soldiers on a floor, and 2 000 downward rays from random points above them.
struct RayScene {
    ForgeScene scene{0, 0};
    std::vector<Vector3> origins;
    RayScene() {
        GameObject& floor = scene.world->CreateGameObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 25});
        floor.AddComponent<BoxCollider>().SetSize({44, 1, 56});
        scene.Step();
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> x(-21, 21), z(-2, 52);
        for (int i = 0; i < kRays; ++i) origins.emplace_back(x(rng), 10.0f, z(rng));
    }
};

struct LayerRays {
    RayScene& rays;
    double sum = 0;
    void Step() {
        RaycastHit hit;
        for (const Vector3& o : rays.origins)
            if (Physics::Raycast(o, Vector3(0, -1, 0), 20.0f, Physics::AllLayers, hit)) sum += hit.distance;
    }
};

struct RawRays {
    RayScene& rays;
    btDiscreteDynamicsWorld& world;
    double sum = 0;
    void Step() {
        for (const Vector3& o : rays.origins) {
            btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            if (hit.hasHit()) sum += hit.m_closestHitFraction * 20.0f;
        }
    }
};

// Physics::Raycast (measured) against btCollisionWorld::rayTest on the same Bullet world.
void Raycasts(benchmark::State& state) {
    RayScene rays;
    LayerRays layer{rays};
    RawRays raw{rays, rays.scene.world->GetSystem<PhysicsWorld>().bulletWorld()};
    Alternate(state, layer, raw);
    if (std::abs(layer.sum - raw.sum) > 1e-3 * std::abs(raw.sum)) state.SkipWithError("the two ray casts disagree");
}

BENCHMARK(PhysicsStep)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(kSteps)->Repetitions(9)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepGrowth)->Arg(500)->Arg(1000)->Iterations(kSteps)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsStepParked)->Iterations(kSteps)->Repetitions(9)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Raycasts)->Iterations(100)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Shows the usual table and keeps each benchmark's median counters.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && !(run.run_type == Run::RT_Iteration && !medians.count(name))) continue;
            if (median) medians.insert(name);
            for (const auto& [key, counter] : run.counters) figures[name][key] = counter.value;
        }
    }
    std::map<std::string, std::map<std::string, double>> figures;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool asked = false;
    for (int i = 1; i < argc; ++i) asked |= std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!asked) args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    VerifySamePairs();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto figure = [&](const std::string& bench, const char* key) {
        auto b = reporter.figures.find(bench);
        if (b == reporter.figures.end()) return -1.0;
        auto k = b->second.find(key);
        return k == b->second.end() ? -1.0 : k->second;
    };
    auto line = [](const char* label, double ratio, double goal) {
        if (ratio < 0) return;
        std::printf("%-64s %8.3f  (goal <= %.3f) %s\n", label, ratio, goal, ratio <= goal ? "ok" : "MISSED");
    };
    std::printf("\nmedians of the same run (measured and baseline alternate step by step)\n");
    for (const char* n : {"500", "1000", "2000"}) {
        std::string b = std::string("PhysicsStep/") + n;
        if (figure(b, "measured_us") < 0) continue;
        std::printf("step with %4s bullets x 2 000 soldiers: layer %7.0f us, raw Bullet %7.0f us\n", n,
                    figure(b, "measured_us"), figure(b, "baseline_us"));
    }
    line("step, 1 000 bullets: layer / raw Bullet", figure("PhysicsStep/1000", "ratio"), 1.2);
    line("step,   500 bullets: layer / raw Bullet", figure("PhysicsStep/500", "ratio"), 1.2);
    line("step, 2 000 bullets: layer / raw Bullet", figure("PhysicsStep/2000", "ratio"), 1.2);
    auto nlogn = [](double a, double b) { return (b * std::log(b)) / (a * std::log(a)); };
    for (int n : {500, 1000}) {
        std::string b = "StepGrowth/" + std::to_string(n);
        if (figure(b, "layer_growth") < 0) continue;
        double goal = nlogn(n, 2 * n);
        std::printf("growth %4d -> %4d bullets: raw Bullet's step x%.3f (n log n allows x%.3f)\n", n, 2 * n,
                    figure(b, "raw_growth"), goal);
        line(n == 500 ? "growth   500 -> 1 000 bullets, the layer's step" : "growth 1 000 -> 2 000 bullets, the layer's step",
             figure(b, "layer_growth"), goal);
        line(n == 500 ? "growth   500 -> 1 000 bullets, the layer's own part" : "growth 1 000 -> 2 000 bullets, the layer's own part",
             figure(b, "own_growth"), goal);
    }
    if (figure("PhysicsStepParked", "measured_us") > 0)
        std::printf("step with 3 000 pooled bullets parked: %7.0f us, without them %7.0f us\n",
                    figure("PhysicsStepParked", "measured_us"), figure("PhysicsStepParked", "baseline_us"));
    line("3 000 inactive pooled bullets parked at one point: with / without", figure("PhysicsStepParked", "ratio"), 1.05);
    if (figure("Raycasts", "measured_us") > 0)
        std::printf("2 000 downward rays: Physics::Raycast %7.0f us, raw rayTest %7.0f us\n",
                    figure("Raycasts", "measured_us"), figure("Raycasts", "baseline_us"));
    line("2 000 downward rays: Physics::Raycast / raw rayTest", figure("Raycasts", "ratio"), 1.2);
    return 0;
}
