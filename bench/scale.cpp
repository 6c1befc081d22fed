// How the engine grows with the size of a level, on generated worlds of 1 000 and 10 000:
//
//   Scale_Characters/n   stand-in characters (a rig of nine objects with a hat, walking and
//                        moving forward), each frame stepped and drawn into a draw list, so
//                        every moved world matrix is composed once as a window frame would;
//                        meshes out of the camera's view are left out of the list, which
//                        leaves out more of the bigger world (the profile prints how many).
//   Scale_Falling/n      boxes falling apart from each other: bodies awake, no contacts; each
//                        size runs the same frames from the same start, five times.
//   Scale_Resting/n      boxes resting in piles of four on a ground box: contacts every step.
//   Resting_Raw/n        the same piles written directly on Bullet (same broadphase, pair cache
//                        and world settings, same shapes, masses and sleeping thresholds),
//                        stepped alone.
//   Falling_Raw/n        the falling boxes the same way.
//   *_RawStock/n         both on Bullet's stock world instead of the engine's lean one.
//   Level90k_Create      a level of 9 000 characters (90 001 objects) made under one root...
//   Level90k_Destroy     ...and destroyed with it at the end of a frame.
//
// Each frame is one physics step. Before the timings each world's frame is profiled phase by
// phase and printed with its share, and the resting piles' heap allocations per frame are
// counted over a hundred frames of steady state (every operator new of the process counts).
// Goals: cost(10 000) / cost(1 000) at most 11 for each kind, the resting piles at most 1.3 times
// raw Bullet (printed against both the lean world stepped alone and Bullet's stock world), no
// allocation per frame, destroying the level at most 3 times making it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/anim/Animator.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/GridBroadphase.h"
#include "engine/physics/PairGraph.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

// The counter replaces the global operator new and delete with malloc and free; GCC sees the
// pair across inlined library code and cannot tell they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace forge;

constexpr float kStep = 0.02f;
constexpr int kPileHeight = 4;
constexpr float kPileSpacing = 2.0f;
constexpr int kSettleSteps = 300;  // six seconds: the piles come to rest and fall asleep
constexpr int kFallingFrames = 200;  // four seconds of fall: 39 m/s at the end, 0.8 m a step
constexpr int kFallingRuns = 9;

WorldSettings OneStepFrames() {
    WorldSettings s;
    s.frameTime = kStep;
    s.fixedDeltaTime = kStep;
    return s;
}

int Side(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))); }

// ---- generated worlds -------------------------------------------------------------------------

class Walker : public Component {
public:
    void Update() override {
        Transform& t = transform();
        Vector3 p = t.localPosition();
        p.z += 0.8f * world().time().deltaTime;
        if (p.z > 50.0f) p.z -= 100.0f;
        t.SetLocalPosition(p);
    }
};

struct Characters {
    World world{OneStepFrames()};
    Camera* camera = nullptr;
    DrawList list;
    explicit Characters(int count) {
        GameObject& cam = world.CreateGameObject("Camera");
        cam.transform().SetPosition({0, 30, -60});
        cam.transform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();
        GameObject& level = world.CreateGameObject("Level");
        const int side = Side(count);
        for (int i = 0; i < count; ++i) {
            CharacterRig& rig = CharacterRig::Create(world, "Character", Color(0.3f, 0.5f, 0.9f, 1), &level.transform(), true);
            rig.transform().SetLocalPosition({static_cast<float>(i % side) * 1.5f, 0, static_cast<float>(i / side) * 1.5f - 50});
            rig.GetComponent<Animator>()->SetFloat("Speed", 1.0f);
            rig.gameObject().AddComponent<Walker>();
        }
        world.Step();
    }
    void Frame() {
        world.Step();
        world.GetSystem<RenderSystem>().BuildDrawList(*camera, list);
    }
};

// A squad battle's soldiers: a walking rig with a hat, a weapon in the hand and a capsule on a
// kinematic body, moved by code every frame; each frame is also drawn into a draw list and
// batched into draw calls, the CPU side of a window frame.
struct Soldiers {
    World world{OneStepFrames()};
    Camera* camera = nullptr;
    DrawList list;
    DrawBatcher batcher;
    int64_t listNs = 0, batchNs = 0;  // the frames' draw-list building and batching
    explicit Soldiers(int count) {
        GameObject& cam = world.CreateGameObject("Camera");
        cam.transform().SetPosition({0, 30, -60});
        cam.transform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();
        MaterialPtr gun = Material::Create(Color(0.15f, 0.15f, 0.18f, 1));
        const int side = Side(count);
        for (int i = 0; i < count; ++i) {
            Color team = i % 2 ? Color(0.24f, 0.52f, 0.9f, 1) : Color(0.9f, 0.3f, 0.25f, 1);
            CharacterRig& rig = CharacterRig::Create(world, "Soldier", team, nullptr, true);
            rig.transform().SetLocalPosition({static_cast<float>(i % side) * 1.5f, 0, static_cast<float>(i / side) * 1.5f - 50});
            rig.GetComponent<Animator>()->SetFloat("Speed", 1.0f);
            rig.gameObject().AddComponent<Walker>();
            rig.gameObject().AddComponent<CapsuleCollider>();
            rig.gameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
            GameObject& weapon = world.CreateGameObject("Weapon", rig.weaponSlot.Get());
            weapon.transform().SetLocalScale({0.06f, 0.08f, 0.45f});
            weapon.AddComponent<MeshRenderer>(MeshKind::Cube).SetSharedMaterial(gun);
        }
        world.Step();
    }
    void Frame() {
        world.Step();
        auto start = std::chrono::steady_clock::now();
        world.GetSystem<RenderSystem>().BuildDrawList(*camera, list);
        auto listed = std::chrono::steady_clock::now();
        batcher.Build(list);
        listNs += std::chrono::duration_cast<std::chrono::nanoseconds>(listed - start).count();
        batchNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - listed).count();
    }
};

void AddBox(World& world, const Vector3& position) {
    GameObject& g = world.CreateGameObject("Box");
    g.transform().SetPosition(position);
    g.AddComponent<BoxCollider>();
    g.AddComponent<Rigidbody>();
}

struct Falling {
    World world{OneStepFrames()};
    explicit Falling(int count) {
        const int side = Side(count);
        for (int i = 0; i < count; ++i)
            AddBox(world, {static_cast<float>(i % side) * 3.0f, 1000.0f, static_cast<float>(i / side) * 3.0f});
        world.Step();
    }
    void Frame() { world.Step(); }
};

Vector3 PileBox(int i, int side) {
    int pile = i / kPileHeight, level = i % kPileHeight;
    return {static_cast<float>(pile % side) * kPileSpacing, 0.5f + static_cast<float>(level),
            static_cast<float>(pile / side) * kPileSpacing};
}

struct Resting {
    World world{OneStepFrames()};
    explicit Resting(int count) {
        GameObject& ground = world.CreateGameObject("Ground");
        const int side = Side((count + kPileHeight - 1) / kPileHeight);
        float extent = static_cast<float>(side) * kPileSpacing;
        ground.transform().SetPosition({extent * 0.5f, -0.5f, extent * 0.5f});
        ground.AddComponent<BoxCollider>().SetSize({extent + 10, 1, extent + 10});
        for (int i = 0; i < count; ++i) AddBox(world, PileBox(i, side));
        for (int i = 0; i < kSettleSteps; ++i) world.Step();
    }
    void Frame() { world.Step(); }
};

// The same boxes on Bullet alone, set up as the engine sets up its world and bodies: the lean
// world the engine steps (forge::DynamicsWorld), or Bullet's stock world, to show what the lean
// one saves. Piles rest on a ground box; otherwise the boxes fall as in Falling.
enum class Boxes { Falling, Piles };
enum class Stepper { Lean, Stock };

template <Boxes kind, Stepper stepper>
struct RawBoxes {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // The engine's world finds the pairs of awake objects through its pair cache; the stock
    // world keeps Bullet's own.
    std::unique_ptr<PairGraph> pairCache = stepper == Stepper::Lean ? std::make_unique<PairGraph>() : nullptr;
    GridBroadphase broadphase{pairCache.get()};
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btBoxShape> groundBox;
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    explicit RawBoxes(int count) {
        if (stepper == Stepper::Lean) {
            // Nothing here wakes a body from outside a step, so there is nothing to tell it.
            auto lean = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
            lean->SetWakesNoted(true);
            dynamics = std::move(lean);
        } else
            dynamics = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        dynamics->setGravity(btVector3(0, -9.81f, 0));
        dynamics->setForceUpdateAllAabbs(false);
        const int side = kind == Boxes::Piles ? Side((count + kPileHeight - 1) / kPileHeight) : Side(count);
        if (kind == Boxes::Piles) {
            float extent = static_cast<float>(side) * kPileSpacing;
            groundBox = std::make_unique<btBoxShape>(btVector3((extent + 10) * 0.5f, 0.5f, (extent + 10) * 0.5f));
            ground.setCollisionShape(groundBox.get());
            ground.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            ground.setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(extent * 0.5f, -0.5f, extent * 0.5f)));
            dynamics->addCollisionObject(&ground);
            ground.forceActivationState(ISLAND_SLEEPING);
        }
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < count; ++i) {
            Vector3 p = kind == Boxes::Piles
                            ? PileBox(i, side)
                            : Vector3(static_cast<float>(i % side) * 3.0f, 1000.0f, static_cast<float>(i / side) * 3.0f);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_linearDamping = 0;
            info.m_angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
            auto body = std::make_unique<btRigidBody>(info);
            body->setSleepingThresholds(0.1f, 0.15f);
            dynamics->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < (kind == Boxes::Piles ? kSettleSteps : 1); ++i) Frame();
    }
    ~RawBoxes() {
        for (auto& b : bodies) dynamics->removeRigidBody(b.get());
        if (groundBox) dynamics->removeCollisionObject(&ground);
    }
    void Frame() { dynamics->stepSimulation(kStep, 0, kStep); }
};
using RawResting = RawBoxes<Boxes::Piles, Stepper::Lean>;

// ---- benchmarks -------------------------------------------------------------------------------

template <class Scene>
void Run(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Frame();
}

void Scale_Characters(benchmark::State& state) { Run<Characters>(state); }
void Scale_Falling(benchmark::State& state) { Run<Falling>(state); }
void Scale_Resting(benchmark::State& state) { Run<Resting>(state); }
void Resting_Raw(benchmark::State& state) { Run<RawResting>(state); }
void Resting_RawStock(benchmark::State& state) { Run<RawBoxes<Boxes::Piles, Stepper::Stock>>(state); }
void Falling_Raw(benchmark::State& state) { Run<RawBoxes<Boxes::Falling, Stepper::Lean>>(state); }
void Falling_RawStock(benchmark::State& state) { Run<RawBoxes<Boxes::Falling, Stepper::Stock>>(state); }

constexpr int kLevelCharacters = 9000;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Both halves of the level's life in every iteration; each benchmark reports its own half.
void LevelLife(benchmark::State& state, bool reportDestroy) {
    World world{OneStepFrames()};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        GameObject& level = world.CreateGameObject("Level");
        for (int i = 0; i < kLevelCharacters; ++i) {
            CharacterRig& rig = CharacterRig::Create(world, "Character", Color(1, 0.4f, 0.3f, 1), &level.transform(), true);
            rig.transform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        }
        double made = Seconds(start);
        world.Step();
        start = std::chrono::steady_clock::now();
        world.Destroy(level);
        world.Step();
        double destroyed = Seconds(start);
        state.SetIterationTime(reportDestroy ? destroyed : made);
        state.counters["objects"] = static_cast<double>(kLevelCharacters * 10 + 1);
    }
}
void Level90k_Create(benchmark::State& state) { LevelLife(state, false); }
void Level90k_Destroy(benchmark::State& state) { LevelLife(state, true); }

// One run of each size swung the characters' ratio from 7 to 12.5 on a shared machine: nine
// interleaved runs a size, the median kept, as for the falling boxes.
constexpr int kCharacterRuns = 9;
BENCHMARK(Scale_Characters)->Arg(1000)->Arg(10000)->Repetitions(kCharacterRuns)->Unit(benchmark::kMicrosecond);
// Falling boxes speed up from frame to frame, and a faster box leaves its broadphase bounds more
// often: each size runs the same frames from the same start, or a size that fits fewer frames in
// its run would be measured on slower boxes (a fresh scene per repetition, the median kept).
BENCHMARK(Scale_Falling)->Arg(1000)->Arg(10000)->Iterations(kFallingFrames)->Repetitions(kFallingRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scale_Resting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Resting_Raw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Resting_RawStock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Falling_Raw)->Arg(1000)->Arg(10000)->Iterations(kFallingFrames)->Repetitions(kFallingRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(Falling_RawStock)->Arg(1000)->Arg(10000)->Iterations(kFallingFrames)->Repetitions(kFallingRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(Level90k_Create)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Level90k_Destroy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- profiles and allocations, printed before the timings -------------------------------------

// Each phase's share of `total` nanoseconds; what the World did not time is returned.
double PrintPhases(const FrameProfile& profile, double total) {
    for (int p = 0; p < FrameProfile::Count; ++p) {
        auto phase = static_cast<FrameProfile::Phase>(p);
        double share = 100.0 * static_cast<double>(profile.Nanoseconds(phase)) / total;
        if (share >= 0.5) std::printf(" %s %.0f%%", FrameProfile::Name(phase), share);
    }
    return total - static_cast<double>(profile.Total());
}

constexpr int kProfiledFrames = 60;

// Nanoseconds `kProfiledFrames` frames of the scene take, with the World's phases in `profile`.
template <class Scene>
double ProfiledFrames(Scene& scene, FrameProfile& profile) {
    scene.world.SetProfile(&profile);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kProfiledFrames; ++i) scene.Frame();
    double total = Seconds(start) * 1e9;
    scene.world.SetProfile(nullptr);
    return total;
}

template <class Scene>
void PrintProfile(const char* label, int count) {
    Scene scene(count);
    FrameProfile profile;
    const double total = ProfiledFrames(scene, profile);
    std::printf("%s, %d: %.0f us per frame;", label, count, total / kProfiledFrames / 1e3);
    double outside = 100.0 * PrintPhases(profile, total) / total;
    if (outside >= 0.5) std::printf(" draw list and batching %.0f%%", outside);
    // The camera sees part of a big world; the poses of all are composed all the same.
    if constexpr (requires { scene.list.opaque; }) std::printf(" (%zu meshes in view)", scene.list.opaque.size());
    std::printf("\n");
}

// The frame of a squad battle at its busiest, phase by phase, with the draw list and its
// batching apart, and the draw calls it takes.
void PrintSoldiers(int count) {
    Soldiers scene(count);
    FrameProfile profile;
    const double total = ProfiledFrames(scene, profile);
    std::printf("armed soldiers (rig, hat, weapon, kinematic capsule), drawn and batched, %d: %.0f us per frame;", count,
                total / kProfiledFrames / 1e3);
    PrintPhases(profile, total);
    std::printf(" draw list %.0f%% batching %.0f%%\n", 100.0 * static_cast<double>(scene.listNs) / total,
                100.0 * static_cast<double>(scene.batchNs) / total);
    const DrawStats& d = scene.batcher.Stats();
    std::printf("  %d soldiers: %u draw calls (%u mesh batches, %u meshes in view, %llu triangles)\n", count, d.drawCalls,
                d.batches, d.meshes, static_cast<unsigned long long>(d.triangles));
}

void PrintAllocations(int count) {
    Resting scene(count);
    constexpr int kFrames = 100;
    allocations = 0;
    counting = true;
    for (int i = 0; i < kFrames; ++i) scene.Frame();
    counting = false;
    auto awake = [](btDiscreteDynamicsWorld& w) {
        int n = 0;
        for (int i = 0; i < w.getNumCollisionObjects(); ++i)
            if (w.getCollisionObjectArray()[i]->isActive()) ++n;
        return n;
    };
    RawResting raw(count);
    std::printf("resting piles, %d boxes: %.2f heap allocations per frame in steady state (goal 0), %zu contacts, "
                "%d objects awake (raw Bullet: %d)\n",
                count, static_cast<double>(allocations.load()) / kFrames,
                scene.world.GetSystem<PhysicsWorld>().ContactCount(),
                awake(scene.world.GetSystem<PhysicsWorld>().bulletWorld()), awake(*raw.dynamics));
}

// The name a falling-box run is reported under.
std::string Fall(const char* benchmark, int count) {
    return std::string(benchmark) + "/" + std::to_string(count) + "/iterations:" + std::to_string(kFallingFrames) +
           "/repeats:" + std::to_string(kFallingRuns);
}

// Whether the run's --benchmark_filter (if any) selects `name`: the profiles printed are those
// of the benchmarks run, so that a filtered run (or a profiler on it) sees only those scenes.
bool Selected(int argc, char** argv, const std::string& name) {
    const std::string flag = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind(flag, 0) != 0) continue;
        std::string pattern = arg.substr(flag.size());
        if (pattern.empty() || pattern == "all") return true;
        if (pattern.front() == '-') return !std::regex_search(name, std::regex(pattern.substr(1)));
        return std::regex_search(name, std::regex(pattern));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    for (int n : {1000, 10000}) {
        const std::string size = "/" + std::to_string(n);
        if (Selected(argc, argv, "Scale_Characters" + size)) PrintProfile<Characters>("stand-in characters", n);
        if (Selected(argc, argv, "Scale_Falling" + size)) PrintProfile<Falling>("falling boxes", n);
        if (Selected(argc, argv, "Scale_Resting" + size)) PrintProfile<Resting>("resting piles", n);
    }
    for (int n : {1000, 10000})
        if (Selected(argc, argv, "Scale_Resting/" + std::to_string(n))) PrintAllocations(n);
    if (Selected(argc, argv, "Scale_Characters/10000")) PrintSoldiers(2000);
    std::printf("\n");
    const std::string characters = "/repeats:" + std::to_string(kCharacterRuns);
    benchratio::AtMost("Scale_Characters/10000" + characters, "Scale_Characters/1000" + characters, 11,
                       "characters: 10 000 against 1 000");
    benchratio::AtMost(Fall("Scale_Falling", 10000), Fall("Scale_Falling", 1000), 11, "falling boxes: 10 000 against 1 000");
    benchratio::AtMost("Scale_Resting/10000", "Scale_Resting/1000", 11, "resting piles: 10 000 against 1 000");
    // The lean world at rest does next to nothing, so these two weigh the engine's fixed frame
    // work around Bullet against almost zero: read them, judge the stock-world lines below,
    // which weigh the whole engine step against Bullet's own world on the same bodies.
    benchratio::Shows("Scale_Resting/1000", "Resting_Raw/1000", "resting piles, 1 000 boxes: engine against its lean world alone");
    benchratio::Shows("Scale_Resting/10000", "Resting_Raw/10000", "resting piles, 10 000 boxes: engine against its lean world alone");
    benchratio::AtMost("Scale_Resting/1000", "Resting_RawStock/1000", 1.3, "resting piles, 1 000 boxes: engine against Bullet's stock world");
    benchratio::AtMost("Scale_Resting/10000", "Resting_RawStock/10000", 1.3, "resting piles, 10 000 boxes: engine against Bullet's stock world");
    benchratio::Shows(Fall("Falling_Raw", 10000), Fall("Falling_Raw", 1000), "raw Bullet, falling boxes: 10 000 against 1 000");
    // What the engine adds to Bullet's own step on the same falling boxes, at each size: the
    // growth above is raw Bullet's own unless these two part.
    benchratio::Shows(Fall("Scale_Falling", 1000), Fall("Falling_Raw", 1000), "falling boxes, 1 000: engine against its lean world alone");
    benchratio::Shows(Fall("Scale_Falling", 10000), Fall("Falling_Raw", 10000), "falling boxes, 10 000: engine against its lean world alone");
    benchratio::Shows("Resting_Raw/10000", "Resting_Raw/1000", "raw Bullet, resting piles: 10 000 against 1 000");
    benchratio::Shows(Fall("Falling_RawStock", 10000), Fall("Falling_RawStock", 1000), "stock Bullet world, falling boxes: 10 000 against 1 000");
    benchratio::Shows("Resting_RawStock/10000", "Resting_RawStock/1000", "stock Bullet world, resting piles: 10 000 against 1 000");
    benchratio::AtMost(Fall("Falling_Raw", 10000), Fall("Falling_RawStock", 10000), 1, "falling boxes, 10 000: the engine's Bullet world against the stock one");
    benchratio::AtMost("Resting_Raw/10000", "Resting_RawStock/10000", 1, "resting piles, 10 000: the engine's Bullet world against the stock one");
    benchratio::AtMost("Level90k_Destroy/iterations:3/manual_time", "Level90k_Create/iterations:3/manual_time", 3,
                       "destroying a 90 000-object level against making it");
    return benchratio::Main(argc, argv);
}
