#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"

namespace game {

// The texts and emoji names a level's audience may react with, good and bad.
struct Comments_Emojies {
    std::vector<std::string> GoodComments;
    std::vector<std::string> BadComments;
    std::vector<std::string> GoodEmojy;
    std::vector<std::string> BadEmojy;

    template <class V>
    void Reflect(V& v) {
        v("GoodComments", GoodComments);
        v("BadComments", BadComments);
        v("GoodEmojy", GoodEmojy);
        v("BadEmojy", BadEmojy);
    }
};

// Picks a good or bad reaction from the configured lists, in turn or at random, and hands it to
// the emoji pools or the comment slots.
class ReactionsManager : public forge::Component {
public:
    static forge::Slot<ReactionsManager> init;

    Comments_Emojies Com_Emo;
    bool RandomChoosing = false;

    void EmojyType(bool isGoodEmojy, const forge::Vector3& P);
    void CommentType(bool GoodComment, int CommentIndex);
    // For event lists: a reaction at this component's own place, and a comment in slot 0.
    void GoodEmoji() { EmojyType(true, transform().position()); }
    void BadEmoji() { EmojyType(false, transform().position()); }
    void GoodCommentShown() { CommentType(true, 0); }
    void BadCommentShown() { CommentType(false, 0); }

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("Com_Emo", Com_Emo);
        v("RandomChoosing", RandomChoosing);
        v("CurrentEmoji_Good", CurrentEmoji_Good);
        v("CurrentEmoji_Bad", CurrentEmoji_Bad);
        v("CurrentComment_Good", CurrentComment_Good);
        v("CurrentComment_Bad", CurrentComment_Bad);
        v.Method("GoodEmoji", &ReactionsManager::GoodEmoji);
        v.Method("BadEmoji", &ReactionsManager::BadEmoji);
        v.Method("GoodComment", &ReactionsManager::GoodCommentShown);
        v.Method("BadComment", &ReactionsManager::BadCommentShown);
    }

private:
    // The entry to use next from `list`, counting the pick; null for an empty list.
    const std::string* Pick(const std::vector<std::string>& list, int& counter);

    int CurrentEmoji_Good = 0;
    int CurrentEmoji_Bad = 0;
    int CurrentComment_Good = 0;
    int CurrentComment_Bad = 0;
};

}  // namespace game
