#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace forge {

class Content;
class GameObject;
class World;

struct LoadedScene {
    std::vector<GameObject*> roots;  // in file order
    std::string error;               // the one message when nothing was made

    explicit operator bool() const { return error.empty(); }
};

// Loads the scene `name` ("scenes/demo" or "scenes/demo.json", relative to the content folder)
// into `world`: the whole file is checked first, then its objects are made in file order (see
// Scene::Instantiate). On failure nothing is made and `error` says why.
LoadedScene LoadScene(World& world, Content& content, std::string_view name);

}  // namespace forge
