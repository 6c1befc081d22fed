/*
 * Declares a component holding a list of entries, each naming a saved key, the type to read it as
 * and its last read text. The list and the loading and clearing methods are exposed through
 * Reflect.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {

enum class DataType { String = 0, Intiger = 1, Float = 2, Booloean = 3 };
FORGE_ENUM(DataType, String, Intiger, Float, Booloean)

struct Data {
    // Selects the typed getter LoadAll uses for this key.
    DataType dataType = DataType::String;
    std::string Name;
    // A copy for display: LoadAll overwrites it, and nothing here writes it back to the store.
    std::string Value;

    template <class V>
    void Reflect(V& v) {
        v("dataType", dataType);
        v("Name", Name);
        v("Value", Value);
    }
};

// A development view of chosen saved values, with buttons to clear them; key A adds 5 money.
class DataSystem : public forge::Component {
public:
    std::vector<Data> SavedData;

    void LoadAll();
    void ClearData(int Index);
    void DeletEverything();

    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("SavedData", SavedData);
        v.Method("LoadAll", &DataSystem::LoadAll);
        v.Method("ClearData", &DataSystem::ClearData);
        v.Method("DeletEverything", &DataSystem::DeletEverything);
    }
};

}  // namespace game
