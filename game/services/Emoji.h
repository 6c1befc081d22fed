#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"

namespace game {

// Floating reaction icons: each template becomes a small pool of the pool manager (tag: its
// lower-cased name + "_Emo"), and an emoji is shown by name at a place in the world.
class Emoji : public forge::Component {
public:
    static forge::Slot<Emoji> inst;

    std::vector<forge::PrefabRef> EmojiesTemplates;
    std::vector<std::string> Names;

    // Each returns the copy shown, or null.
    forge::GameObject* SetEmojie(std::string_view Name, const forge::Vector3& Pos);
    forge::GameObject* SetEmojie(std::string_view Name, const forge::Vector3& Pos, const forge::Quaternion& Rot);
    // At the main camera's screen point of the world position `Pos` when `FromPosToCamera`,
    // else at the world point of the screen position `Pos`.
    forge::GameObject* SetEmojie(std::string_view Name, const forge::Vector3& Pos, bool FromPosToCamera);
    // For event lists: the named emoji at this component's own place.
    void ShowHere(const std::string& Name) { SetEmojie(Name, transform().position()); }

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("EmojiesTemplates", EmojiesTemplates);
        v("Names", Names);
        v.Method("ShowHere", &Emoji::ShowHere);
    }

    // The pool tag of a template name: lower case + "_Emo".
    static std::string PoolTag(std::string_view name);

private:
    // The pool tag for `Name`, or empty (with the log line) when no template has that name.
    std::string TagFor(std::string_view Name) const;
};

}  // namespace game
