// The World's state hash, which the replay gate takes after every frame of every recording,
// on the third squad level at the recorded win's busiest stretch.
//
//   StateHash     World::StateHash of the scene at that moment.
//   BytewiseHash  the same walk over the same objects and fields with a hash that takes one
//                 byte at a time (FNV-1a) and asks the type system what each Ref names: how
//                 the state was hashed before.
//   LevelFrame    one frame of the level at the same moment, for scale (not a goal: the hash
//                 reads every field of 12 000 objects, most of which a frame leaves alone).
//
// Goal: StateHash at most 0.6 of BytewiseHash.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Ratios.h"
#include "RecordedPlay.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

const std::string kRecording = std::string(FORGE_CONTENT_DIR) + "/../tests/replays/squad/level3_win.rec";
constexpr uint64_t kFrame = 1500;  // soldiers of both squads and their bullets in play

std::unique_ptr<forge::World> PlayLevelThree() {
    return bench::PlayRecording(kRecording, "scenes/squad.json", 1, kFrame);
}

forge::World& Level() {
    static std::unique_ptr<forge::World> world = [] {
        auto w = PlayLevelThree();
        std::printf("frame %llu of level 3: %zu objects\n", static_cast<unsigned long long>(w->time().frameCount),
                    w->ObjectCount());
        return w;
    }();
    return *world;
}

void StateHash(benchmark::State& state) {
    forge::World& world = Level();
    for (auto _ : state) benchmark::DoNotOptimize(world.StateHash());
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}

void LevelFrame(benchmark::State& state) {
    // A world of its own: stepping moves it past the moment the other two look at.
    auto world = PlayLevelThree();
    for (auto _ : state) world->Step();
}

// One byte, one multiply; a Ref resolved by asking what its object is.
class BytewiseHasher final : public forge::FieldVisitor {
public:
    uint64_t hash = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    }
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Bytes("", 1);
    }
    void Bool(const char*, bool& v) override { Bytes(&v, sizeof v); }
    void Int(const char*, int& v) override { Bytes(&v, sizeof v); }
    void Int64(const char*, int64_t& v) override { Bytes(&v, sizeof v); }
    void Float(const char*, float& v) override { Bytes(&v, sizeof v); }
    void String(const char*, std::string& v) override { Text(v); }
    void Vec2(const char*, forge::Vector2& v) override { Bytes(&v, sizeof v); }
    void Vec3(const char*, forge::Vector3& v) override { Bytes(&v, sizeof v); }
    void Vec4(const char*, forge::Vector4& v) override { Bytes(&v, sizeof v); }
    void Quat(const char*, forge::Quaternion& v) override { Bytes(&v, sizeof v); }
    void ColorValue(const char*, forge::Color& v) override { Bytes(&v, sizeof v); }
    void Enum(const char*, const forge::EnumField& f) override {
        int v = f.Get();
        Bytes(&v, sizeof v);
    }
    void RefValue(const char*, const forge::RefField& f) override {
        forge::Object* o = f.Get();
        uint64_t id = 0;
        if (auto* g = dynamic_cast<forge::GameObject*>(o)) id = g->CreationIndex() * 2;
        else if (auto* c = dynamic_cast<forge::Component*>(o)) id = c->CreationIndex() * 2 + 1;
        Bytes(&id, sizeof id);
    }
    void List(const char*, const forge::ListAccess& l) override {
        size_t n = l.size(l.list);
        Bytes(&n, sizeof n);
        for (size_t i = 0; i < n; ++i) l.visitElement(l.list, i, *this);
    }
    void Record(const char*, const forge::RecordAccess& r) override { r.visit(r.record, *this); }
    void Custom(const char*, const forge::CustomField& c) override {
        Text(c.tag);
        if (c.visitRefs) c.visitRefs(c.value, *this);
    }
};

void BytewiseHash(benchmark::State& state) {
    forge::World& world = Level();
    for (auto _ : state) {
        BytewiseHasher h;
        for (const auto& o : world.Objects()) {
            h.Text(o->name);
            h.Text(o->tag);
            int layer = o->layer();
            bool active = o->activeSelf();
            h.Bytes(&layer, sizeof layer);
            h.Bytes(&active, sizeof active);
            const forge::Transform& t = o->transform();
            h.Bytes(&t.localPosition(), sizeof(forge::Vector3));
            h.Bytes(&t.localRotation(), sizeof(forge::Quaternion));
            h.Bytes(&t.localScale(), sizeof(forge::Vector3));
            for (const auto& c : o->Components()) {
                h.Text(c->Type().name);
                bool enabled = c->enabled();
                h.Bytes(&enabled, sizeof enabled);
                c->Type().reflect(*c, h);
            }
        }
        benchmark::DoNotOptimize(h.hash);
    }
}

BENCHMARK(StateHash)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelFrame)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BytewiseHash)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::AtMost("StateHash/repeats:5", "BytewiseHash/repeats:5", 0.6,
                       "state hash against a byte-at-a-time hash of the same fields (level 3)");
    return benchratio::Main(argc, argv);
}
