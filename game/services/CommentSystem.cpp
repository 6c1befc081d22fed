/*
 * Shows a comment in one of several text labels, found through the static slot that Awake fills.
 */
#include "game/services/CommentSystem.h"

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<CommentSystem> CommentSystem::Com;

void CommentSystem::Awake() { Com = this; }

void CommentSystem::Comment(const std::string& Com, int C) {
    if (C < 0 || C >= static_cast<int>(CommentText.size())) {
        forge::Log("Text Index Is not Avielable");
        C = 0;
    }
    // Checked after the fallback above, because slot 0 does not exist either when the list is
    // empty.
    if (CommentText.empty()) return;
    forge::Text* slot = CommentText[static_cast<size_t>(C)].Get();
    if (!slot) return;
    forge::GameObject& holder = slot->gameObject();
    holder.SetActive(false);
    slot->SetText(Com);
    holder.SetActive(true);
}

FORGE_COMPONENT(CommentSystem);
FORGE_SERVICE(CommentSystem, Com);

}  // namespace game
