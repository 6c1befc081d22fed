#pragma once
#include <string>

#include "engine/core/Reflect.h"
#include "engine/data/Asset.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace forge {

// The outline an Image fills when it has no sprite: a rectangle (rounded by cornerRadius), an
// ellipse filling the rect, or a ring (an ellipse with a hole, ringThickness of its radius).
enum class ImageShape { Rectangle, Ellipse, Ring };
FORGE_ENUM(ImageShape, Rectangle, Ellipse, Ring)

// How much of the image fillAmount shows: all of it (Simple), a part cut along x or y, or a
// pie slice (Radial: progress rings, cones).
enum class FillMethod { Simple, Horizontal, Vertical, Radial };
FORGE_ENUM(FillMethod, Simple, Horizontal, Vertical, Radial)

// Where the fill starts. Horizontal fills start at Left or Right (Bottom counts as Left, Top as
// Right); vertical fills at Bottom or Top (Left counts as Bottom, Right as Top); radial fills
// at the named edge's middle, turning clockwise or not.
enum class FillOrigin { Bottom, Right, Top, Left };
FORGE_ENUM(FillOrigin, Bottom, Right, Top, Left)

// A coloured shape or sprite filling its ScreenRect. In data:
//     { "type": "Image", "color": "#3cc85aff", "cornerRadius": 0.3, "shadow": true }
//     { "type": "Image", "shape": "Ring", "fillMethod": "Radial", "fillOrigin": "Top", "fillAmount": 0.25 }
class Image : public Graphic {
public:
    // A texture (a built-in picture such as "circle", "ring", "disc", or an image file of the
    // content folder); unset for a plain shape. Drawn in window mode; headless it only takes up
    // its rect.
    Asset<Texture> sprite;
    ImageShape shape = ImageShape::Rectangle;
    // Rounding of a Rectangle's corners as a fraction of its shorter side: 0 square, 0.5 a pill.
    float cornerRadius = 0;
    float ringThickness = 0.25f;  // of the radius
    FillMethod fillMethod = FillMethod::Simple;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    // Keep a sprite's (or an ellipse's) proportions: drawn as large as fits, centred in the rect.
    bool preserveAspect = false;
    // A soft darker copy under the shape, a little lower: buttons look raised above the screen.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.25f};

    // Between 0 and 1, whatever was asked for (data that says 1.5 shows a full image).
    float fillAmount() const;
    void SetFillAmount(float amount);

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v("sprite", sprite);
        v("shape", shape);
        v("cornerRadius", cornerRadius);
        v("ringThickness", ringThickness);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("fillAmount", fill);
        v("preserveAspect", preserveAspect);
        v("shadow", shadow);
        v("shadowColor", shadowColor);
        v.Method("SetFillAmount", &Image::SetFillAmount);
    }

private:
    float fill = 1;
};

}  // namespace forge
