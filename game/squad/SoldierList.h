#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

using SoldierList = std::vector<forge::Ref<forge::GameObject>>;

// The soldier list of another squad, shared rather than copied: a fight reads the other side's
// list as it is now, deaths included. It reads as null once the owning squad is gone, so the
// list is never reached through a squad that was destroyed.
class SoldierListRef {
public:
    SoldierListRef() = default;
    SoldierListRef(forge::Component& owner, SoldierList& list) : owner(&owner), list(&list) {}
    SoldierList* Get() const { return owner ? list : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        owner.Reset();
        list = nullptr;
    }

private:
    forge::Ref<forge::Component> owner;
    SoldierList* list = nullptr;
};

}  // namespace game
