#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace forge {

// The scene's sun: light travels along the object's forward axis. The first enabled Light
// lights the scene; without one the renderer uses a gentle default from above and behind the
// usual camera. `ambient` lifts the shadowed sides so nothing turns black.
class Light : public Component {
public:
    Color color{1.0f, 0.98f, 0.94f, 1};
    float intensity = 0.55f;
    Color ambient{0.62f, 0.64f, 0.68f, 1};

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("ambient", ambient);
    }
};

}  // namespace forge
