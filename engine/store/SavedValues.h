#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

namespace forge {

// The World's saved values: the store the program opened (a file), or an in-memory one for
// tests and headless runs that were given none.
class SavedValues : public WorldSystem {
public:
    explicit SavedValues(World& world);
    void Use(std::unique_ptr<KeyValueStore> store);
    KeyValueStore& Store() { return *store; }

private:
    std::unique_ptr<KeyValueStore> store;
};

// The current World's saved values, for component code.
struct Prefs {
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static KeyValueStore& Store();
};

}  // namespace forge
