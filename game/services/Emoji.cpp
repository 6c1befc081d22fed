/*
 * Turns each emoji template into a pool request in Awake, and later shows an emoji by asking the
 * pool manager for a copy by tag. Lookups go through the lower-cased names gathered in Awake, so
 * case does not matter and a name without a template never reaches the pooler. Awake has to run
 * first, since it fills both the names and the requests.
 */
#include "game/services/Emoji.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "game/services/ObjectPooler.h"

namespace game {

forge::Slot<Emoji> Emoji::inst;

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower needs a value in the unsigned char range, so a negative plain char must not reach
    // it.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

std::string Emoji::PoolTag(std::string_view name) { return Lower(name) + "_Emo"; }

void Emoji::Awake() {
    inst = this;
    // Names is also a reflected field, so anything loaded into it is dropped before the templates
    // fill it again.
    Names.clear();
    ObjectPooler* pooler = ObjectPooler::Instance.Get();
    if (!pooler) {
        // The pool manager is made first in every scene; without one no emoji can be shown.
        forge::LogError("Emoji: no pool manager in the scene; emoji cannot be shown");
    }
    for (const forge::PrefabRef& prefab : EmojiesTemplates) {
        auto tmpl = prefab.Get();
        if (!tmpl || tmpl->Tree().nodes.empty()) continue;
        std::string name = Lower(tmpl->Tree().nodes.front().name);
        // Recorded before the pooler test, so the names are complete even without a pooler;
        // SetEmojie then returns null.
        Names.push_back(name);
        if (!pooler) continue;
        Pool pool;
        pool.tag = name + "_Emo";
        pool.Template = prefab;
        pool.size = 3;
        pool.Parent = &transform();
        pool.StartT = StartingTime::OnFirstFrame;
        pool.parentType = ParentType::Manual;
        pool.expansion = Expansion::None;
        pooler->Pools.push_back(std::move(pool));
    }
}

std::string Emoji::TagFor(std::string_view Name) const {
    std::string lower = Lower(Name);
    if (std::find(Names.begin(), Names.end(), lower) == Names.end()) {
        forge::Log("No Emoji With This Name");
        // Empty is the sign for not found; a found tag cannot be empty because it ends in the
        // suffix.
        return {};
    }
    return lower + "_Emo";
}

forge::GameObject* Emoji::SetEmojie(std::string_view Name, const forge::Vector3& Pos) {
    std::string tag = TagFor(Name);
    ObjectPooler* pooler = ObjectPooler::Instance.Get();
    if (tag.empty() || !pooler) return nullptr;
    return pooler->Instantiat(tag, Pos);
}

forge::GameObject* Emoji::SetEmojie(std::string_view Name, const forge::Vector3& Pos, const forge::Quaternion& Rot) {
    std::string tag = TagFor(Name);
    ObjectPooler* pooler = ObjectPooler::Instance.Get();
    if (tag.empty() || !pooler) return nullptr;
    return pooler->Instantiat(tag, Pos, Rot);
}

forge::GameObject* Emoji::SetEmojie(std::string_view Name, const forge::Vector3& Pos, bool FromPosToCamera) {
    std::string tag = TagFor(Name);
    ObjectPooler* pooler = ObjectPooler::Instance.Get();
    if (tag.empty() || !pooler) return nullptr;
    // Without a main camera, Pos is used unconverted.
    forge::Vector3 point = Pos;
    if (forge::Camera* camera = forge::Camera::main())
        point = FromPosToCamera ? camera->WorldToScreenPoint(Pos) : camera->ScreenToWorldPoint(Pos);
    return pooler->Instantiat(tag, point);
}

FORGE_COMPONENT(Emoji);
FORGE_SERVICE(Emoji, inst);

}  // namespace game
