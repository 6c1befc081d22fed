/*
 * Runs a particle effect on the CPU and turns its live particles into camera-facing quads. Play
 * and Stop set the flags that Simulate reads. Each step first moves and ages the particles already
 * out, then walks the cycle clock forward and emits what the elapsed stretch owes. Emission ends
 * in EmitOne whether it comes from the rate, a burst or a direct Emit, so the particle cap and the
 * random sequence are shared by all three. Drawing changes no particle: size and fade are worked
 * out from age each time.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/TextureLibrary.h"

namespace forge {

namespace {

constexpr float kGravity = 9.81f;

// Hue runs once round the colour wheel over 0 to 1, in six sectors. A hue of 0.25 gives h = 1.5,
// so sector 1 with f = 0.5, and the colour (0.625, 1, 0.25). The remainder by 6 brings a hue of
// exactly 1 back to sector 0.
Color FromHue(float hue, float alpha) {
    // Bright, fairly saturated colours: confetti, sparkles.
    const float s = 0.75f, v = 1.0f;
    float h = hue * 6.0f;
    int sector = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

float SmoothStep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void ParticleSystem::Awake() { EnsureSeeded(); }

// Seeds once only, so stopping and playing again carries the random sequence on instead of
// repeating it. Play and Emit call this too, which lets them run before Awake.
void ParticleSystem::EnsureSeeded() {
    if (!seeded) {
        uint64_t seed = randomSeed != 0 ? static_cast<uint64_t>(randomSeed)
                                        : 0x9E3779B97F4A7C15ull ^ (CreationIndex() * 0xBF58476D1CE4E5B9ull);
        rng.Seed(seed);
        seeded = true;
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A disabled effect is put away whole; a pooled copy enabled again starts clean.
    Stop(true);
    Renderer::OnDisable();
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime); }

void ParticleSystem::Play() {
    EnsureSeeded();
    // A running emission is left alone. One that has finished its cycle but still has particles
    // out starts a new cycle, and those particles stay.
    if (playing && emitting) return;
    playing = true;
    emitting = true;
    cycleTime = 0;
    emitCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    EnsureSeeded();
    for (int i = 0; i < count; ++i) EmitOne();
}

// The ends may come in either order. One random number is drawn even when both are equal, so
// narrowing a range to a point doesn't shift the draws that follow.
float ParticleSystem::RangeOf(const Vector2& range) {
    float lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
    return lo + (hi - lo) * rng.Value();
}

// At the cap the particle is dropped before any random number is drawn, and it isn't owed later.
// The order of draws below is part of the result: moving one changes every effect made from a
// given seed.
void ParticleSystem::EmitOne() {
    if (particleCount() >= maxParticles) return;
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    Vector3 localPos{0, 0, 0}, dir{0, 1, 0};
    if (shape == ParticleShape::Cone) {
        // The square root spreads points evenly over the disc: a quarter of them must fall within
        // half the radius, and a draw of 0.25 gives 0.5.
        float radial = std::sqrt(rng.Value());
        float around = kTau * rng.Value();
        Vector3 outward{std::cos(around), 0, std::sin(around)};
        localPos = outward * (radial * shapeRadius);
        // Points further out lean further out, so the cone opens evenly.
        float tilt = glm::radians(shapeAngle) * (shapeRadius > 0 ? radial : rng.Value());
        dir = Vector3(0, std::cos(tilt), 0) + outward * std::sin(tilt);
    } else {
        // Even heights with even angles give even directions over the sphere. The max keeps
        // rounding from putting a negative number under the root.
        float z = rng.Value() * 2 - 1, a = kTau * rng.Value();
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(a), z, r * std::sin(a)};
        // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands
        // halfway out.
        localPos = dir * (shapeRadius * std::cbrt(rng.Value()));
    }
    Particle p;
    // World particles take the object's transform once, at birth, and stay behind when it moves.
    // Local ones get it whenever WorldPosition is asked, so they follow the object.
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(localPos);
        dir = transform().TransformDirection(dir);
    } else {
        p.position = localPos;
    }
    p.velocity = dir * RangeOf(startSpeed);
    // The floor keeps the age / lifetime division in Collect away from zero.
    p.lifetime = std::max(RangeOf(startLifetime), 1e-3f);
    p.size = RangeOf(startSize);
    switch (colorMode) {
        case ParticleColorMode::Constant: p.color = startColor; break;
        case ParticleColorMode::RandomBetween: p.color = Color::Lerp(startColor, startColorMax, rng.Value()); break;
        case ParticleColorMode::RandomHue: p.color = FromHue(rng.Value(), startColor.a); break;
    }
    particles.push_back(p);
}

// The stretch includes `from` but not `to`, so a burst lying on the boundary of two steps fires
// once, in the later one.
void ParticleSystem::EmitBetween(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
    emitCarry += std::max(emissionRate, 0.0f) * (to - from);
    // The small allowance keeps a rate × time that sums to a whole number from losing one
    // particle to rounding.
    int n = static_cast<int>(std::floor(emitCarry + 1e-4f));
    // The fraction carries over: 10 per second at 0.016 s steps adds 0.16 each, so the seventh
    // step reaches 1.12, emits one and keeps 0.12. The carry can dip just below zero after the
    // allowance, which the next steps pay back.
    emitCarry -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::Simulate(float dt) {
    if (!playing && particles.empty()) return;
    if (dt > 0) {
        const float fall = kGravity * gravityModifier * dt;
        for (Particle& p : particles) {
            p.velocity.y -= fall;
            p.position += p.velocity * dt;
            p.age += dt;
        }
        // Runs before emission, so new particles start at age 0 and are first moved in the next
        // step.
        std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (playing && emitting && duration > 0) {
        float from = cycleTime, to = cycleTime + dt;
        // One step may cross the cycle's end, even several times. With a duration of 5, a clock at
        // 4.9 and a step of 0.3, it emits for 4.9 to 5, wraps `to` to 0.2, then emits for 0 to
        // 0.2.
        while (true) {
            EmitBetween(from, std::min(to, duration));
            if (to < duration) {
                cycleTime = to;
                break;
            }
            if (!looping) {
                emitting = false;
                cycleTime = duration;
                break;
            }
            to -= duration;
            from = 0;
            if (to <= 0) {
                cycleTime = 0;
                break;
            }
        }
    }
    if (playing && !emitting && particles.empty()) playing = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
    if (particles.empty()) return {transform().position(), {0, 0, 0}};
    // Starts from a particle, not a default box, so the origin isn't pulled into the bounds.
    Bounds b{WorldPosition(particles[0]), {0, 0, 0}};
    for (const Particle& p : particles) b.Encapsulate(WorldPosition(p));
    return b;
}

void ParticleSystem::Collect(const ViewInfo& view, DrawList& out) const {
    if (particles.empty()) return;
    const Color tint = FinalColor();
    // The vertex list is shared with other renderers, so this system's range is marked by where it
    // starts and how far the list has grown.
    uint32_t first = static_cast<uint32_t>(out.vertices.size());
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Particle& p : particles) {
        float t = p.age / p.lifetime;
        float half = p.size * (1 + (endSize - 1) * t) * 0.5f;
        Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        // Full alpha for the first 60% of life, then a smooth fall: at t = 0.8 half of it is left.
        if (fadeOut) c.a *= 1 - SmoothStep(0.6f, 1.0f, t);
        Vector3 at = WorldPosition(p), r = view.right * half, u = view.up * half;
        const Vector3 corners[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
        out.AddQuad(corners, uvs, c);
    }
    const Texture* tex = texture ? texture.Get() : sharedMaterial()->texture();
    AddTriangles(out, first, static_cast<uint32_t>(out.vertices.size()) - first, bounds().center, view, tex);
}

FORGE_COMPONENT(ParticleSystem);

}  // namespace forge
