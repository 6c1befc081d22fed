#pragma once
#include <string>

#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"

namespace game {

// What a reward popup offers, set on the popup itself: opens it with its prize when the popup
// starts (or when asked), and pays the reward when the player takes it. It is also the
// receiver of the popup's answer, which arrives by the message name it passes on. With a
// `OnceKey` the offer is made once for good: answered, the key is stored as 1 and the popup
// stays closed on later starts (a level replayed after a loss offers nothing more).
class GiftOffer : public forge::Component {
public:
    forge::PrefabRef Prize;
    std::string Title = "A GIFT FOR YOU";
    float AdjustScale = 1;
    bool OfferOnStart = true;
    int RewardMoney = 0;
    std::string OnceKey;

    void Offer();
    // The popup's answer: taken (true) or refused (false).
    void PrizeTaken(bool Taken);

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("Prize", Prize);
        v("Title", Title);
        v("AdjustScale", AdjustScale);
        v("OfferOnStart", OfferOnStart);
        v("RewardMoney", RewardMoney);
        v("OnceKey", OnceKey);
        v.Method("Offer", &GiftOffer::Offer);
        v.Method("PrizeTaken", &GiftOffer::PrizeTaken);
    }

private:
    bool Answered() const;
};

}  // namespace game
