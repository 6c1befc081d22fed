#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Slot.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/services/CameraShake.h"

namespace game {

// In which tick the rig's follow step runs.
enum class FollowType { Transfrom = 0, RigidBody = 1, AfterFrame = 2 };
FORGE_ENUM(FollowType, Transfrom, RigidBody, AfterFrame);

// The camera rig's settings and state. The modes' players write CameraTarget and
// CameraDistance directly; everything else is set in the rig's data.
struct CamControl {
    FollowType CameraFollowType = FollowType::Transfrom;
    float CameraDistance = 0;
    float CameraFollowSpeed = 10;
    float cameraTransactionSpeed = 4;
    bool isOrtographic = false;                // kept for data; the rig is always perspective
    forge::Vector3 AxesFolloweSpeed{1, 1, 1};  // 0 on an axis pins it to CameraOffset
    forge::Vector3 CameraOffset{0, 0, 0};
    forge::Ref<forge::Transform> MainCameraHolder;      // moved in world space
    forge::Ref<forge::Transform> CameraDistanceHolder;  // slid along its parent's depth axis
    forge::Ref<forge::Transform> InitPosHolder;         // kept for data; not read
    forge::Ref<forge::Camera> MainCam;                  // its local pose is eased
    forge::Ref<forge::Transform> CameraTarget;
    forge::Ref<forge::Transform> LookAtTarget;
    forge::Ref<CameraShake> CamShake;                   // kept for data; the rig never shakes
    bool TargetZoom = false;
    forge::Vector3 CamInitPosition{0, 0, 0};
    forge::Quaternion CamInitRotation = forge::IdentityRotation();
    std::vector<forge::Ref<forge::Transform>> Targets;  // preset camera poses
    int TargetIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v("CameraFollowType", CameraFollowType);
        v("CameraDistance", CameraDistance);
        v("CameraFollowSpeed", CameraFollowSpeed);
        v("cameraTransactionSpeed", cameraTransactionSpeed);
        v("isOrtographic", isOrtographic);
        v("AxesFolloweSpeed", AxesFolloweSpeed);
        v("CameraOffset", CameraOffset);
        v("MainCameraHolder", MainCameraHolder);
        v("CameraDistanceHolder", CameraDistanceHolder);
        v("InitPosHolder", InitPosHolder);
        v("MainCam", MainCam);
        v("CameraTarget", CameraTarget);
        v("LookAtTarget", LookAtTarget);
        v("CamShake", CamShake);
        v("TargetZoom", TargetZoom);
        v("CamInitPosition", CamInitPosition);
        v("CamInitRotation", CamInitRotation);
        v("Targets", Targets);
        v("TargetIndex", TargetIndex);
    }
};

// The scene's camera rig: a main holder that travels after the target (and may face a look-at
// target), a distance holder that slides to the wanted camera distance, and the camera, which
// eases back to its starting pose or to a preset pose. Every movement closes a fraction
// rate × dt of the remaining gap, so the camera eases and never snaps unless the rate asks it to.
class CameraManager : public forge::Component {
public:
    static forge::Slot<CameraManager> cm;

    CamControl camControl;

    // Follows `target` and faces `lookAtTarget` (null for no look-at turn).
    void SetCamera(forge::Transform* target, forge::Transform* lookAtTarget);
    void SetCamera(forge::Transform* target, forge::Transform* lookAtTarget, float Smooth);
    void SetCameraDistance(float Distance);
    void SetCameraFollowType(FollowType Type);

    // One follow step over `dt` seconds; the rig calls it in the tick CameraFollowType names.
    void CameraControl(float dt);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("camControl", camControl);
        v.Method("SetCameraDistance", &CameraManager::SetCameraDistance);
    }
};

}  // namespace game
