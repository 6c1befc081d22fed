#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Ray.h"

namespace forge {

// A perspective camera looking along its object's forward (+z) axis, with the object's up as
// up (scale is ignored). The picture covers the World's screen (ScreenState), so every
// conversion below works headless once the screen size is set.
//
// Screen points are in pixels with the origin at the bottom-left; their z is the depth along
// the camera's forward axis (negative behind the camera). A point behind the camera projects
// through the camera centre, mirrored, as the perspective maths gives it.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The sky behind the scene: a vertical gradient, and the colour distant things fade to.
    static constexpr Color kSkyTop{0.45f, 0.72f, 0.96f, 1};     // light blue
    static constexpr Color kSkyBottom{0.78f, 0.95f, 0.98f, 1};  // pale cyan
    Color skyTop = kSkyTop;
    Color skyBottom = kSkyBottom;
    float fogStart = 45;  // distance where things start fading into skyBottom
    float fogEnd = 160;

    // The first enabled camera tagged "MainCamera", else the first enabled camera (creation
    // order), in the current World; null when there is none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at screen pixel (x, y) and depth z along the camera's forward axis.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the screen pixel (x, y); z is ignored.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
    // Viewport points: (0, 0) bottom-left to (1, 1) top-right, z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    ViewInfo View() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("skyTop", skyTop);
        v("skyBottom", skyBottom);
        v("fogStart", fogStart);
        v("fogEnd", fogEnd);
    }

private:
    // The camera-space point (x, y, z) for viewport (vx, vy) at depth z.
    Vector3 ViewportToCamera(float vx, float vy, float z) const;
    float TanHalfFov() const;
};

}  // namespace forge
