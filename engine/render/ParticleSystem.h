#pragma once
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"

namespace forge {

enum class ParticleShape { Cone, Sphere };
FORGE_ENUM(ParticleShape, Cone, Sphere)
enum class ParticleSpace { World, Local };
FORGE_ENUM(ParticleSpace, World, Local)
enum class ParticleColorMode { Constant, RandomBetween, RandomHue };
FORGE_ENUM(ParticleColorMode, Constant, RandomBetween, RandomHue)

// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("count", count);
    }
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Color color;
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

// Particles simulated on the CPU every frame in game time (so they pause with the time scale),
// headless as well: counts and isPlaying behave the same with or without a window.
//
// A cycle lasts `duration` seconds; while playing, the system emits `emissionRate` particles
// per second and each burst once per cycle. Without `looping` it stops emitting after one cycle
// and stops playing once its last particle has died. Ranges (lifetime, speed, size) are
// [min, max] picked uniformly per particle.
//
// Shapes: Cone emits from a disc of `shapeRadius` around the object's up axis (+y), in
// directions up to `shapeAngle` degrees from it; Sphere emits from inside a ball of
// `shapeRadius`, outwards. Gravity pulls along world −y at gravityModifier × 9.81.
// Random numbers come from the system's own generator (seeded from `randomSeed`, or from its
// creation order when that is 0), so effects never disturb the game's random sequence and the
// same run gives the same particles.
class ParticleSystem : public Renderer {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;  // plays each time the object is enabled
    Vector2 startLifetime{1, 1};
    Vector2 startSpeed{5, 5};
    Vector2 startSize{0.2f, 0.2f};
    Color startColor = Color::White();
    Color startColorMax = Color::White();  // RandomBetween: the other end
    ParticleColorMode colorMode = ParticleColorMode::Constant;
    float gravityModifier = 0;
    float emissionRate = 10;  // particles per second ("rate over time")
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;
    float shapeRadius = 0.5f;
    ParticleSpace simulationSpace = ParticleSpace::World;
    int maxParticles = 1000;
    float endSize = 1;     // size multiplier reached at the end of a particle's life
    bool fadeOut = true;   // alpha falls to 0 over the last part of a particle's life
    // Each particle's picture: a built-in one or an image file; unset takes the material's.
    Asset<Texture> texture = TextureLibrary::Builtin("disc");
    int randomSeed = 0;

    void Play();
    // Stops emitting; particles already out live on unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    void SetEmissionRate(float perSecond) { emissionRate = perSecond; }
    // Advances the simulation; Update calls it with the frame's game time.
    void Simulate(float dt);

    bool isPlaying() const { return playing; }
    bool isEmitting() const { return playing && emitting; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    float time() const { return cycleTime; }
    const std::vector<Particle>& Particles() const { return particles; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("startColorMax", startColorMax);
        v("colorMode", colorMode);
        v("gravityModifier", gravityModifier);
        v("emissionRate", emissionRate);
        v("bursts", bursts);
        v("shape", shape);
        v("shapeAngle", shapeAngle);
        v("shapeRadius", shapeRadius);
        v("simulationSpace", simulationSpace);
        v("maxParticles", maxParticles);
        v("endSize", endSize);
        v("fadeOut", fadeOut);
        v("texture", texture);
        v("randomSeed", randomSeed);
        v.Method("Play", &ParticleSystem::PlayFromData);
        v.Method("Stop", &ParticleSystem::StopFromData);
        v.Method("Clear", &ParticleSystem::Clear);
    }

protected:
    Shading DefaultShading() const override { return Shading::Unlit; }

private:
    void PlayFromData() { Play(); }
    void StopFromData() { Stop(); }
    void EnsureSeeded();
    void EmitOne();
    void EmitBetween(float from, float to);
    float RangeOf(const Vector2& range);
    Vector3 WorldPosition(const Particle& p) const;

    std::vector<Particle> particles;
    RandomGenerator rng;
    bool seeded = false;
    bool playing = false;
    bool emitting = false;
    float cycleTime = 0;
    float emitCarry = 0;  // fraction of a particle owed by the rate
};

}  // namespace forge
