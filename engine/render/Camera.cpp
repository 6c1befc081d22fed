/*
 * Converts points between world, viewport and pixels, and builds the matrices for drawing from the
 * same transform, field of view and aspect. Going out, a point is turned into camera space and
 * divided by its depth; coming back, ViewportToCamera undoes the division and the transform places
 * the result in the world. The screen versions only add the pixel scale. While enabled, a camera
 * is registered with the RenderSystem, which main() asks for its choice.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace forge {

namespace {
// Depth used for points on the camera plane itself, where the projection has no answer.
constexpr float kMinDepth = 1e-6f;
}  // namespace

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    return rs ? rs->MainCamera() : nullptr;
}

void Camera::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }
void Camera::OnDisable() { world().GetSystem<RenderSystem>().Unregister(*this); }

// At least 1, so neither aspect() nor the divisions by pixel size meet a zero while the screen has
// no size.
int Camera::pixelWidth() const { return std::max(world().screen().width, 1); }
int Camera::pixelHeight() const { return std::max(world().screen().height, 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
float Camera::TanHalfFov() const { return std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f); }

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The conjugate is the inverse of a unit rotation. The translation applies first, so the
    // camera's own position lands on the origin before turning.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1.0f), -t.position());
}

Matrix4 Camera::ProjectionMatrix() const {
    // Left-handed view space (z forward) to GL clip space; the same numbers as the screen
    // conversions below.
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), nearClipPlane,
                                 farClipPlane);
}

ViewInfo Camera::View() const {
    const Transform& t = transform();
    ViewInfo v;
    v.position = t.position();
    Quaternion q = t.rotation();
    v.forward = q * Vec3::forward;
    v.right = q * Vec3::right;
    v.up = q * Vec3::up;
    v.viewProjection = ProjectionMatrix() * ViewMatrix();
    v.SetFrustum();
    return v;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 c = glm::conjugate(t.rotation()) * (world - t.position());
    float z = c.z;
    // Only the divisor is pushed off zero, keeping its sign; the returned z stays the true depth.
    if (std::abs(z) < kMinDepth) z = z < 0 ? -kMinDepth : kMinDepth;
    float th = TanHalfFov();
    return {0.5f + 0.5f * c.x / (z * th * aspect()), 0.5f + 0.5f * c.y / (z * th), c.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToCamera(float vx, float vy, float z) const {
    float th = TanHalfFov();
    // At 90 degrees and aspect 1, a point with x = 1 at depth 2 projects to 0.75; here 0.75 gives
    // (1.5 - 1) * 2 = 1 again.
    return {(vx * 2 - 1) * th * aspect() * z, (vy * 2 - 1) * th * z, z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToCamera(viewport.x, viewport.y, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Transform& t = transform();
    Vector3 local = ViewportToCamera(screen.x / pixelWidth(), screen.y / pixelHeight(), 1.0f);
    Vector3 dir = glm::normalize(t.rotation() * local);
    // The unnormalized local has depth 1, so scaling it by nearClipPlane lands exactly on the near
    // plane; the unit dir would fall short away from the picture's centre.
    return {t.position() + t.rotation() * (local * nearClipPlane), dir};
}

FORGE_COMPONENT(Camera);

}  // namespace forge
