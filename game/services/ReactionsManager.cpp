#include "game/services/ReactionsManager.h"

#include <limits>

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/core/Random.h"
#include "game/services/CommentSystem.h"
#include "game/services/Emoji.h"
#include "game/ui/UIManager.h"

namespace game {

forge::Slot<ReactionsManager> ReactionsManager::init;

void ReactionsManager::Awake() { init = this; }

const std::string* ReactionsManager::Pick(const std::vector<std::string>& list, int& counter) {
    // An empty list has nothing to show; the counter stays, so a list filled later starts at 0.
    if (list.empty()) return nullptr;
    const int size = static_cast<int>(list.size());
    const int index = RandomChoosing ? forge::Random::Range(0, size) : counter % size;
    // Counted on random picks too, so switching to in-turn picking carries on from the count.
    if (counter < std::numeric_limits<int>::max()) ++counter;
    else counter = 0;
    return &list[static_cast<size_t>(index)];
}

void ReactionsManager::EmojyType(bool isGoodEmojy, const forge::Vector3& P) {
    const std::string* name = isGoodEmojy ? Pick(Com_Emo.GoodEmojy, CurrentEmoji_Good)
                                          : Pick(Com_Emo.BadEmojy, CurrentEmoji_Bad);
    if (!name) return;
    if (Emoji* emoji = Emoji::inst.Get()) emoji->SetEmojie(*name, P);
}

void ReactionsManager::CommentType(bool GoodComment, int CommentIndex) {
    const std::string* text = GoodComment ? Pick(Com_Emo.GoodComments, CurrentComment_Good)
                                          : Pick(Com_Emo.BadComments, CurrentComment_Bad);
    if (!text) return;
    if (!UIManager::ui) return;
    if (CommentSystem* comments = CommentSystem::Com.Get()) comments->Comment(*text, CommentIndex);
}

FORGE_COMPONENT(ReactionsManager);
FORGE_SERVICE(ReactionsManager, init);

}  // namespace game
