#pragma once
#include "engine/core/Component.h"
#include "engine/data/EventList.h"
#include "engine/data/PrefabRef.h"

namespace game {

// Drops copies of a prefab in a row: Count of them when the demo starts, and one more for each
// tap. Every copy made runs the OnSpawned event list.
class DemoSpawner : public forge::Component {
public:
    forge::PrefabRef Prefab;
    int Count = 3;
    float Spacing = 1.5f;
    forge::EventList OnSpawned;

    void Start() override;
    void Update() override;
    int Spawned() const { return spawned; }

    template <class V>
    void Reflect(V& v) {
        v("Prefab", Prefab);
        v("Count", Count, forge::CopiesOf(Prefab));
        v("Spacing", Spacing);
        v("OnSpawned", OnSpawned);
    }

private:
    void SpawnOne();
    int spawned = 0;
};

}  // namespace game
