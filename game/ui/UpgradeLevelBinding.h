#pragma once
#include <string>

#include "engine/core/World.h"
#include "engine/core/Listeners.h"
#include "engine/data/EventList.h"

namespace game {

// Lets a level's content follow an upgrade unit's level without code in the mode: a level
// object carries one per unit it cares about and is brought up to the unit's level on its first
// frame, and again after each purchase while it lives.
//  - `EachLevel` runs once per level above the first: a chain that starts one part longer per
//    level, a squad one soldier bigger, a weapon one step up.
//  - `Message`, when set, is sent to `Target` (this object when unset) with Base + PerLevel ×
//    (level − 1), to a method that takes an int (`WholeNumber`) or a float: a speed, a capacity.
class UpgradeLevelBinding : public forge::Component {
public:
    std::string UpgradeName;
    forge::EventList EachLevel;
    forge::Ref<forge::GameObject> Target;
    std::string Message;
    float Base = 0;
    float PerLevel = 1;
    bool WholeNumber = false;

    static void Listen(forge::Listeners<UpgradeLevelBinding>& on);

    void Start() override;
    // The unit's level now: 1 when the scene has no upgrade menu or the unit was never shown.
    int CurrentLevel() const;
    int AppliedLevel() const { return applied; }
    void Apply();

    template <class V>
    void Reflect(V& v) {
        v("UpgradeName", UpgradeName);
        v("EachLevel", EachLevel);
        v("Target", Target);
        v("Message", Message);
        v("Base", Base);
        v("PerLevel", PerLevel);
        v("WholeNumber", WholeNumber);
    }

private:
    void Refresh();

    // The effects of EachLevel stay on the object, so this survives a re-activation.
    int applied = 1;
    int sent = 0;  // the level last sent as a value; 0 before the first
    bool started = false;
};

}  // namespace game
