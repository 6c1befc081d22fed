/*
 * Runs the reward popup as a timed sequence of two routines. ShowGift resets the view, hides the
 * menu screens and starts Opening, which waits for the box animation and then reveals the prize.
 * Collect sends the answer and starts HideAfter, which closes the popup and restores the menu. The
 * putAway list links the two ends, and a game start or main menu event empties it in between.
 */
#include "game/ui/GiftScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/ComponentType.h"
#include "engine/data/Messages.h"
#include "engine/data/Service.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/core/GameManager.h"
#include "game/ui/UIMainScript.h"

namespace game {

forge::Slot<GiftScript> GiftScript::init;

namespace {
void Show(const forge::Ref<forge::GameObject>& object, bool shown) {
    if (forge::GameObject* g = object.Get()) g->SetActive(shown);
}

std::string VectorText(const forge::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}
}  // namespace

void GiftScript::Awake() {
    init = this;
    if (AutoClose) Show(MainPrizeHolder, false);
}

void GiftScript::Listen(forge::Listeners<GiftScript>& on) {
    // With the list emptied by either event, a HideAfter still waiting closes the popup without
    // reopening old menu screens.
    on(GameManager::onStartTheGame, &GiftScript::ForgetMenu);
    on(GameManager::onMainMenu, &GiftScript::ForgetMenu);
}

void GiftScript::PutMenuAway() {
    for (UIMainScript* screen : world().FindObjectsOfType<UIMainScript>()) {
        if (screen->type != UiType::MainMenu && screen->type != UiType::Tutorial) continue;
        forge::GameObject* shown = screen->MainUI.Get();
        // Only screens showing now are recorded, so BringMenuBack does not open one that was
        // already hidden before the popup came.
        if (!shown || !shown->activeSelf()) continue;
        shown->SetActive(false);
        putAway.emplace_back(*shown);
    }
}

void GiftScript::BringMenuBack() {
    for (const forge::Ref<forge::GameObject>& screen : putAway)
        if (forge::GameObject* g = screen.Get()) g->SetActive(true);
    putAway.clear();
}

void GiftScript::ShowGift(const forge::PrefabRef& Prize, const std::string& CallBackMessage,
                          const std::string& TitleText, float AdjustScale) {
    Show(Canv, false);
    Show(Prize_Light_Effect, false);
    if (forge::Animator* box = GiftBox.Get()) box->gameObject().SetActive(true);
    Show(MainPrizeHolder, true);
    PutMenuAway();
    if (forge::Animator* box = GiftBox.Get()) box->SetTrigger("Play");
    StartRoutine(Opening(Prize, BoxAnimationTime, TitleText, AdjustScale));
    callBackMessage = CallBackMessage;
}

// The arguments are taken by value because the routine resumes after BoxTime, when the objects
// behind ShowGift's references may be gone.
forge::Routine GiftScript::Opening(forge::PrefabRef Prize, float BoxTime, std::string TitleText, float AdjustScale) {
    // The lambda takes an unsigned char because toupper is undefined for the negative values a
    // signed char can hold.
    std::transform(TitleText.begin(), TitleText.end(), TitleText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (forge::Text* title = Title.Get()) title->SetText(TitleText);
    co_await forge::Wait(BoxTime);

    forge::Transform* holder = ObjectHolder.Get();
    if (!holder) co_return;
    // A prize left from an earlier showing would otherwise stay beside the new one.
    if (holder->childCount() > 0) world().Destroy(holder->GetChild(0).gameObject());
    forge::GameObject* prize = Prize.Instantiate(world(), holder);
    if (prize) {
        forge::Transform& t = prize->transform();
        // A prize shown in the box must not fall out of it.
        if (auto* body = prize->GetComponent<forge::Rigidbody>()) {
            body->SetConstraints(forge::RigidbodyConstraints::FreezeAll);
            body->SetUseGravity(false);
            body->SetIsKinematic(true);
        }
        t.SetLocalPosition(forge::Vector3(0));
        t.SetLocalRotation(forge::IdentityRotation());
        // Centred on the holder by what it draws, standing on it at its own height.
        forge::Renderer* renderer = prize->GetComponent<forge::Renderer>();
        if (!renderer) renderer = prize->GetComponentInChildren<forge::Renderer>();
        if (renderer) {
            const forge::Vector3 d = t.position() - renderer->bounds().center;
            forge::Log("dist si " + VectorText(d));
            // Only the height of the offset survives. The local position starts at 0, so under an
            // upright, unscaled holder a renderer centre 0.5 above the pivot gives a local y of
            // -0.5.
            forge::Vector3 local = t.localPosition() + d;
            local.x = 0;
            local.z = 0;
            t.SetLocalPosition(local);
        }
        // The factor multiplies the prize's own scale: 2 with an AdjustScale of 0.5 ends at 1.
        // With UseFixScale the popup's ScaleAdjustment replaces the caller's value.
        t.SetLocalScale(t.localScale() * (UseFixScale ? ScaleAdjustment : AdjustScale));
    }
    Show(Prize_Light_Effect, true);
    if (forge::ParticleSystem* confetti = Confitty.Get()) confetti->Play();
    Show(Canv, true);
    co_await forge::Wait(0.25f);
    if (forge::Animator* box = GiftBox.Get()) box->gameObject().SetActive(false);
}

void GiftScript::Collect(bool Collected) {
    if (!callBackMessage.empty()) forge::SendMessage(gameObject(), callBackMessage, Collected);
    Show(Canv, false);
    Show(Prize_Light_Effect, false);
    if (forge::TweenAnimation* entry = MainAnimation.Get()) entry->PlayBackwards();
    // The delay keeps the holder active while the entry animation plays backwards.
    StartRoutine(HideAfter(0.5f));
}

forge::Routine GiftScript::HideAfter(float seconds) {
    co_await forge::Wait(seconds);
    Show(MainPrizeHolder, false);
    BringMenuBack();
}

FORGE_COMPONENT(GiftScript);
FORGE_SERVICE(GiftScript, init);

}  // namespace game
