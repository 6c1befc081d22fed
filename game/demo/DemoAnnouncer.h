#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Writes what an event list asks it to say to the log, after its prefix.
class DemoAnnouncer : public forge::Component {
public:
    std::string Prefix = "Demo: ";

    void Say(std::string text);

    template <class V>
    void Reflect(V& v) {
        v("Prefix", Prefix);
        v.Method("Say", &DemoAnnouncer::Say);
    }
};

}  // namespace game
