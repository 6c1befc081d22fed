#include "game/services/CameraManager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"
#include "game/services/CameraShake.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<CameraManager> CameraManager::cm;

namespace {
// The share of the remaining gap one tick closes. A factor of 1 or more lands on the goal
// exactly, so a rate meant to jump leaves no rounding residue behind.
forge::Vector3 Ease(const forge::Vector3& current, const forge::Vector3& goal, float t) {
    if (t >= 1) return goal;
    return current + (goal - current) * t;
}

// Normalised linear blend along the shorter arc: cheap, and for the small per-tick steps of an
// eased camera indistinguishable from a spherical one.
forge::Quaternion Ease(const forge::Quaternion& current, const forge::Quaternion& goal, float t) {
    if (t >= 1) return goal;
    forge::Quaternion to = glm::dot(current, goal) < 0 ? -goal : goal;
    forge::Quaternion blended = current * (1 - t) + to * t;
    float length = glm::length(blended);
    if (length < 1e-6f) return goal;
    return blended / length;
}
}  // namespace

void CameraManager::Awake() { cm = this; }

void CameraManager::Start() {
    if (forge::Camera* cam = camControl.MainCam.Get()) {
        camControl.CamInitPosition = cam->transform().localPosition();
        camControl.CamInitRotation = cam->transform().localRotation();
    }
}

void CameraManager::Update() {
    if (camControl.CameraFollowType == FollowType::Transfrom) CameraControl(forge::Time::DeltaTime());
}

void CameraManager::FixedUpdate() {
    if (camControl.CameraFollowType == FollowType::RigidBody) CameraControl(forge::Time::FixedDeltaTime());
}

void CameraManager::LateUpdate() {
    if (camControl.CameraFollowType == FollowType::AfterFrame) CameraControl(forge::Time::DeltaTime());
}

void CameraManager::SetCamera(forge::Transform* target, forge::Transform* lookAtTarget) {
    camControl.CameraTarget = target;
    camControl.LookAtTarget = lookAtTarget;
}

void CameraManager::SetCamera(forge::Transform* target, forge::Transform* lookAtTarget, float Smooth) {
    SetCamera(target, lookAtTarget);
    camControl.CameraFollowSpeed = Smooth;
}

void CameraManager::SetCameraDistance(float Distance) { camControl.CameraDistance = Distance; }

void CameraManager::SetCameraFollowType(FollowType Type) { camControl.CameraFollowType = Type; }

void CameraManager::CameraControl(float dt) {
    CamControl& c = camControl;
    forge::Transform* holder = c.MainCameraHolder.Get();
    forge::Transform* target = c.CameraTarget.Get();

    if (holder && target) {
        forge::Vector3 goal = target->position() * c.AxesFolloweSpeed + c.CameraOffset;
        holder->SetPosition(Ease(holder->position(), goal, forge::Clamp01(c.CameraFollowSpeed * dt)));

        if (forge::Camera* cam = c.MainCam.Get()) {
            forge::Transform& camera = cam->transform();
            // Without a usable preset the camera is its own preset: zooming then holds it still.
            forge::Transform* preset = &camera;
            if (c.TargetIndex >= 0 && c.TargetIndex < static_cast<int>(c.Targets.size()))
                if (forge::Transform* chosen = c.Targets[static_cast<size_t>(c.TargetIndex)].Get()) preset = chosen;
            const float t = forge::Clamp01(c.cameraTransactionSpeed * dt);
            forge::Vector3 positionGoal = c.TargetZoom ? preset->localPosition() : c.CamInitPosition;
            forge::Quaternion rotationGoal = c.TargetZoom ? preset->localRotation() : c.CamInitRotation;
            camera.SetLocalPosition(Ease(camera.localPosition(), positionGoal, t));
            camera.SetLocalRotation(Ease(camera.localRotation(), rotationGoal, t));
        }
    }

    if (forge::Transform* distance = c.CameraDistanceHolder.Get()) {
        forge::Vector3 goal(0, 0, c.CameraDistance);
        distance->SetLocalPosition(Ease(distance->localPosition(), goal, forge::Clamp01(c.CameraFollowSpeed * dt)));
    }

    forge::Transform* lookAt = c.LookAtTarget.Get();
    // Within one unit the direction to the target is too short to turn by without spinning.
    if (holder && lookAt && forge::Distance(holder->position(), lookAt->position()) > 1)
        holder->LookAt(lookAt->position(), forge::Vec3::up);
}

FORGE_COMPONENT(CameraManager);
FORGE_SERVICE(CameraManager, cm);

}  // namespace game
