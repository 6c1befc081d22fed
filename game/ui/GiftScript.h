#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Text.h"

namespace game {

// The reward popup: a gift box opens, the prize appears in it with a light and confetti, and
// the player's answer (taken or refused) goes back by message name to the components of the
// popup's own object. While it is open, the main menu's screens (title, tutorial hint, upgrade
// button) are put away, so nothing of the menu is drawn over the prize or tapped behind it.
class GiftScript : public forge::Component {
public:
    static forge::Slot<GiftScript> init;

    forge::Ref<forge::GameObject> MainPrizeHolder;
    forge::Ref<forge::Transform> ObjectHolder;
    forge::Ref<forge::GameObject> Prize_Light_Effect;
    forge::Ref<forge::Animator> GiftBox;
    forge::Ref<forge::GameObject> Canv;
    forge::Ref<forge::Text> Title;
    forge::Ref<forge::ParticleSystem> Confitty;
    float BoxAnimationTime = 2;
    bool AutoClose = false;
    bool UseFixScale = false;
    float ScaleAdjustment = 1;
    forge::Ref<forge::TweenAnimation> MainAnimation;

    void ShowGift(const forge::PrefabRef& Prize, const std::string& CallBackMessage, const std::string& Title,
                  float AdjustScale);
    void Collect(bool Collected);

    const std::string& CallBackMessage() const { return callBackMessage; }

    void Awake() override;
    static void Listen(forge::Listeners<GiftScript>& on);

    template <class V>
    void Reflect(V& v) {
        v("MainPrizeHolder", MainPrizeHolder);
        v("ObjectHolder", ObjectHolder);
        v("Prize_Light_Effect", Prize_Light_Effect);
        v("GiftBox", GiftBox);
        v("Canv", Canv);
        v("Title", Title);
        v("Confitty", Confitty);
        v("BoxAnimationTime", BoxAnimationTime);
        v("AutoClose", AutoClose);
        v("UseFixScale", UseFixScale);
        v("ScaleAdjustment", ScaleAdjustment);
        v("callBackMessage", callBackMessage);
        v("MainAnimation", MainAnimation);
        v.Method("Collect", &GiftScript::Collect);
    }

private:
    forge::Routine Opening(forge::PrefabRef Prize, float BoxTime, std::string TitleText, float AdjustScale);
    forge::Routine HideAfter(float seconds);
    void PutMenuAway();
    void BringMenuBack();
    // The game moved on (play started, another main menu): the screens are the game's again.
    void ForgetMenu() { putAway.clear(); }

    std::string callBackMessage;
    std::vector<forge::Ref<forge::GameObject>> putAway;  // menu screens this popup hid
};

}  // namespace game
