/*
 * Mirrors a chosen list of saved preferences as text. LoadAll reads the store into the list at
 * Start, and both clearing methods change the store first and then run LoadAll again, so the text
 * follows what was deleted.
 */
#include "game/core/DataSystem.h"

#include <cstdio>

#include "engine/store/SavedValues.h"
#include "game/core/Progress.h"

namespace game {

namespace {
// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", where
// std::to_string would give "0.500000".
std::string FloatText(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void DataSystem::LoadAll() {
    for (Data& d : SavedData) {
        bool has = forge::Prefs::HasKey(d.Name);
        switch (d.dataType) {
            case DataType::String: d.Value = has ? forge::Prefs::GetString(d.Name) : "Null"; break;
            case DataType::Intiger: d.Value = has ? std::to_string(forge::Prefs::GetInt(d.Name)) : "Null"; break;
            case DataType::Float: d.Value = has ? FloatText(forge::Prefs::GetFloat(d.Name)) : "Null"; break;
            case DataType::Booloean: break;
        }
    }
}

void DataSystem::ClearData(int Index) {
    if (Index < 0 || Index >= static_cast<int>(SavedData.size())) {
        forge::LogWarning("DataSystem: no entry " + std::to_string(Index));
        return;
    }
    // Only the stored key goes; the entry stays in SavedData, so the indexes of the others do not
    // shift.
    forge::Prefs::DeleteKey(SavedData[static_cast<size_t>(Index)].Name);
    LoadAll();
}

void DataSystem::DeletEverything() {
    forge::Prefs::DeleteAll();
    LoadAll();
}

void DataSystem::Start() { LoadAll(); }

void DataSystem::Update() {
    if (forge::Input::GetKeyDown(forge::Key::A)) Progress::AddMoney(5);
}

FORGE_COMPONENT(DataSystem);

}  // namespace game
