/*
 * Each static Prefs call looks up the current World's store afresh, so a store swapped in by Use
 * serves the very next call.
 */
#include "engine/store/SavedValues.h"

namespace forge {

// Values set before Use stay in this in-memory store and are not copied to its replacement.
SavedValues::SavedValues(World&) : store(KeyValueStore::OpenInMemory()) {}

void SavedValues::Use(std::unique_ptr<KeyValueStore> s) {
    // Null, as from a failed Open, keeps the present store; otherwise the old one is destroyed,
    // invalidating references from Store().
    if (s) store = std::move(s);
}

// Precondition for all of Prefs: a World must be current.
KeyValueStore& Prefs::Store() { return World::Current()->GetSystem<SavedValues>().Store(); }
int Prefs::GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) { return Store().GetString(key, fallback); }
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace forge
