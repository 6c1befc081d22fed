#include "game/services/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/ComponentType.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The speed of a swing falls with the damping, but each swing starts from the last waypoint,
// which the damping has not shrunk: with no minimum speed a swing picked just before the end
// (or the way back to rest) would crawl for minutes. No swing goes slower than this share of
// the top speed, so a shake always ends soon after its duration.
constexpr float kSlowestShare = 0.1f;
}  // namespace

CameraShake::Properties::Properties(float angle_, float strength_, float speed, float duration_, float noisePercent_,
                                    float dampingPercent_, float rotationPercent_)
    : angle(angle_),
      strength(strength_),
      maxSpeed(speed),
      minSpeed(0),
      duration(duration_),
      noisePercent(std::clamp(noisePercent_, 0.0f, 1.0f)),
      dampingPercent(std::clamp(dampingPercent_, 0.0f, 1.0f)),
      rotationPercent(std::clamp(rotationPercent_, 0.0f, 1.0f)) {}

float CameraShake::Damping(float completion, float dampingPercent) {
    const float x = forge::Clamp01(completion);
    const float e = 2 - 1.75f * forge::Clamp01(dampingPercent);
    const float d = 1 - std::pow(x, e);
    return d * d * d;
}

void CameraShake::StartShake(Properties properties) {
    if (currentShake.IsRunning()) StopRoutine(currentShake);
    currentShake = StartRoutine(Shake(properties));
}

void CameraShake::OnDisable() {
    // The routine dies with the object's activity; leaving the camera mid-swing would keep it
    // off-centre for good, so it is put back at rest.
    if (!currentShake.IsRunning()) return;
    StopRoutine(currentShake);
    transform().SetLocalPosition(forge::Vec3::zero);
    transform().SetLocalRotation(forge::IdentityRotation());
}

forge::Routine CameraShake::Shake(Properties p) {
    // A shake without a positive duration is over at once: it only goes back to rest.
    float completion = p.duration > 0 ? 0.0f : 1.0f;
    float move = 0;
    float direction = p.angle * kPi / 180 - kPi;
    forge::Vector3 from{0, 0, 0}, to{0, 0, 0};
    forge::Quaternion fromTilt = forge::IdentityRotation(), toTilt = forge::IdentityRotation();
    float distance = 0;
    float speed = 0;
    bool first = true;
    while (true) {
        if (move >= 1 || first) {
            first = false;
            const float d = Damping(completion, p.dampingPercent);
            direction += kPi + (forge::Random::Value() - 0.5f) * kPi * p.noisePercent;
            to = forge::Vector3(std::cos(direction), std::sin(direction), 0) * p.strength * d;
            from = transform().localPosition();
            distance = forge::Distance(from, to);
            const float length = glm::length(to);
            forge::Vector3 tilt(0);
            if (length > 1e-5f) tilt = forge::Vector3(to.y, to.x, 0) / length * p.rotationPercent * d * maxAngle;
            toTilt = forge::FromEuler(tilt);
            fromTilt = transform().localRotation();
            speed = std::max(p.minSpeed + forge::Clamp01(d) * (p.maxSpeed - p.minSpeed), kSlowestShare * p.maxSpeed);
            move = 0;
            // Nothing left to travel: the shake is over, the object stays where it is.
            if (distance <= 0) break;
        }
        const float dt = forge::Time::DeltaTime();
        completion += p.duration > 0 ? dt / p.duration : 1.0f;
        // Without any speed the object could never move: it goes straight to the waypoint.
        move = speed > 0 ? move + dt / distance * speed : 1.0f;
        const float t = forge::Clamp01(move);
        transform().SetLocalPosition(from + (to - from) * t);
        transform().SetLocalRotation(forge::Slerp(fromTilt, toTilt, t));
        co_await forge::NextFrame();
    }
}

FORGE_COMPONENT(CameraShake);

}  // namespace game
