#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/TextMesh.h"

namespace game {

enum class GateType { Additive = 0, Multiplayer = 1, Weapon = 2 };
FORGE_ENUM(GateType, Additive, Multiplayer, Weapon);

// A gate on the road: it adds soldiers, multiplies or divides the squad, or raises or lowers
// its weapon level (the commander applies it). It draws its effect as a sign and a number,
// coloured by sign, and may stay buried until its road area opens.
class GateScript : public forge::Component {
public:
    GateType Type = GateType::Additive;
    int Value = 0;
    forge::Ref<forge::SpriteRenderer> GateRenderer;
    forge::Ref<forge::TextMesh> GateTextDisplay;
    forge::Color PositiveColor{0.25f, 0.55f, 1.0f, 0.55f};
    forge::Color NegativeColor{1.0f, 0.3f, 0.3f, 0.55f};
    forge::Ref<forge::GameObject> UpgradeArrow;
    forge::Ref<forge::SpriteRenderer> GateSpriteIcon;
    forge::Asset<forge::Texture> SoldiersSprite = forge::TextureLibrary::Builtin("disc");
    forge::Asset<forge::Texture> WeaponSprite = forge::TextureLibrary::Builtin("arrow");
    bool AutoUnactive = false;
    forge::Ref<forge::BoxCollider> Collider;

    void SetGateVisual();
    void Active();

    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Value", Value);
        v("GateRenderer", GateRenderer);
        v("GateTextDisplay", GateTextDisplay);
        v("PositiveColor", PositiveColor);
        v("NegativeColor", NegativeColor);
        v("UpgradeArrow", UpgradeArrow);
        v("GateSpriteIcon", GateSpriteIcon);
        v("SoldiersSprite", SoldiersSprite);
        v("WeaponSprite", WeaponSprite);
        v("ActiveAnim", ActiveAnim);
        v("AutoUnactive", AutoUnactive);
        v("Collider", Collider);
        v.Method("Active", &GateScript::Active);
        v.Method("SetGateVisual", &GateScript::SetGateVisual);
    }

private:
    forge::Ref<forge::TweenAnimation> ActiveAnim;
};

}  // namespace game
