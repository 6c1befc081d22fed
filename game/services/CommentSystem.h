#pragma once
#include <string>
#include <vector>

#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

// Short comment texts on the screen: each slot is a text label whose object is switched off and
// on again with every comment, so the appearance animation on it plays anew.
class CommentSystem : public forge::Component {
public:
    static forge::Slot<CommentSystem> Com;

    std::vector<forge::Ref<forge::Text>> CommentText;

    void Comment(const std::string& Com, int C);
    // For event lists: a comment in slot 0.
    void CommentFirst(const std::string& Com) { Comment(Com, 0); }

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("CommentText", CommentText);
        v.Method("Comment", &CommentSystem::CommentFirst);
    }
};

}  // namespace game
