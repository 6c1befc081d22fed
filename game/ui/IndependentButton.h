#pragma once
#include "engine/core/World.h"
#include "engine/data/EventList.h"

namespace game {

enum class ButtonType { Collect = 0, NextLevel = 1, None = 2 };
FORGE_ENUM(ButtonType, Collect, NextLevel, None)

// A result-screen control: banks the level money or goes on to the next level, then runs
// whatever else the level designer added.
class IndependentButton : public forge::Component {
public:
    ButtonType type = ButtonType::None;
    forge::EventList OnClickAction;

    void OnClick();

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("OnClickAction", OnClickAction);
        v.Method("OnClick", &IndependentButton::OnClick);
    }
};

}  // namespace game
