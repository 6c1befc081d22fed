#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Counts what the demo's event lists tell it to, and keeps the count in the World's saved values
// under StoreKey, so it carries on from the last run.
class DemoCounter : public forge::Component {
public:
    int Count = 0;
    std::string StoreKey = "DemoCount";

    void Awake() override;
    void Add(int amount);
    void Reset();

    template <class V>
    void Reflect(V& v) {
        v("Count", Count);
        v("StoreKey", StoreKey);
        v.Method("Add", &DemoCounter::Add);
        v.Method("Reset", &DemoCounter::Reset);
    }

private:
    void Changed();
};

}  // namespace game
